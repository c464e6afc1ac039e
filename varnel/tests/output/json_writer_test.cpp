#include "output/json_writer.hpp"

#include "support/invariant.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnel::output {
namespace {

// The documents this writer replaces were laid out by the JSON library's pretty printer, so its
// text is the reference for every string and layout below.
TEST(JsonWriter, EscapesStringsAsTheJsonLibraryDoes) {
  std::vector<std::string> texts = {"",
                                    "plain",
                                    "quote \" and backslash \\",
                                    "slash / stays",
                                    "DEL \x7f",
                                    "caf\xc3\xa9",
                                    "\xe2\x82\xac and \xf0\x9f\x98\x80",
                                    std::string("nul\0inside", 10)};
  for (int byte = 0; byte < 0x20; ++byte) {
    texts.push_back(std::string("a") + static_cast<char>(byte) + "b");
  }
  for (const std::string &text : texts) {
    JsonWriter writer("refused");
    writer.string(text);
    EXPECT_EQ(writer.text, nlohmann::json(text).dump(2)) << nlohmann::json(text).dump();
    JsonWriter measure("refused", JsonPass::Measure);
    measure.string(text);
    EXPECT_EQ(measure.size(), writer.text.size()) << nlohmann::json(text).dump();
    EXPECT_EQ(measure.text, "");
  }
}

void write_nested_document(JsonWriter &writer) {
  writer.begin_object();
  writer.key("empty object");
  writer.begin_object();
  writer.end_object();
  writer.key("empty array");
  writer.begin_array();
  writer.end_array();
  writer.key("numbers");
  writer.begin_array();
  writer.number(0);
  writer.number(18446744073709551615u);
  writer.begin_array();
  writer.boolean(true);
  writer.end_array();
  writer.begin_object();
  writer.key("flag");
  writer.boolean(false);
  writer.end_object();
  writer.end_array();
  writer.key("k\"ey");
  writer.string("value");
  writer.end_object();
}

TEST(JsonWriter, LaysOutNestedContainersAsTheJsonLibraryDoes) {
  nlohmann::ordered_json expected = nlohmann::ordered_json::object();
  expected["empty object"] = nlohmann::ordered_json::object();
  expected["empty array"] = nlohmann::ordered_json::array();
  expected["numbers"] = {0u, 18446744073709551615u, {true}, {{"flag", false}}};
  expected["k\"ey"] = "value";
  const std::string text = json_text("refused", write_nested_document);
  EXPECT_EQ(text, expected.dump(2));
  // Measured once, so a line break can still be added without moving the text.
  EXPECT_GT(text.capacity(), text.size());

  for (const bool object : {true, false}) {
    JsonWriter empty("refused");
    object ? empty.begin_object() : empty.begin_array();
    object ? empty.end_object() : empty.end_array();
    EXPECT_EQ(empty.text, object ? "{}" : "[]");
  }
}

TEST(JsonWriter, RefusesTextThatIsNotUtf8WithTheCurrentExpectation) {
  const std::vector<std::string> texts = {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80",
                                          "\xf4\x90\x80\x80"};
  for (const std::string &text : texts) {
    for (const bool as_key : {false, true}) {
      JsonWriter writer("first");
      writer.refusal = "second";
      writer.begin_object();
      try {
        as_key ? writer.key(text) : (writer.key("k"), writer.string(text));
        ADD_FAILURE() << "nothing thrown for a text of " << text.size() << " bytes";
      } catch (const InvariantViolation &violation) {
        EXPECT_EQ(std::string(violation.what()), "second");
      }
    }
  }
}

} // namespace
} // namespace varnel::output
