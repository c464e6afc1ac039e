#include "output/json_writer.hpp"

#include "support/invariant.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
  // Texts are checked a word at a time, so each byte that needs an escape, its neighbours that
  // need none, and a character outside ASCII are tried at every offset of texts shorter than a
  // word, of one word and of several.
  std::vector<std::string> inserts = {"\"", "\\", "\x1f", " ",    "!",
                                      "#",  "[",  "]",    "\x7f", "\xc3\xa9"};
  for (int byte = 0; byte < 0x20; ++byte) {
    inserts.emplace_back(1, static_cast<char>(byte));
  }
  for (const std::string filler : {"ab", "abcdefg", "src/module/file_name.rs"}) {
    for (std::size_t at = 0; at <= filler.size(); ++at) {
      for (const std::string &insert : inserts) {
        texts.push_back(filler.substr(0, at) + insert + filler.substr(at));
      }
    }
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
  // An empty text need not point anywhere, as an empty shared text does not.
  JsonWriter writer("refused");
  writer.string(std::string_view());
  EXPECT_EQ(writer.text, "\"\"");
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
    for (const auto &[as_key, pass] : {std::pair{false, JsonPass::Write},
                                       {true, JsonPass::Write},
                                       {false, JsonPass::Measure},
                                       {true, JsonPass::Measure},
                                       {false, JsonPass::Check},
                                       {true, JsonPass::Check}}) {
      JsonWriter writer("first", pass);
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

// A document much larger than one streamed piece, with values of every kind on both sides of
// each piece's edge.
void write_long_document(JsonWriter &writer) {
  writer.begin_array();
  for (std::uint64_t i = 0; i < 20000; ++i) {
    writer.begin_object();
    writer.key("n");
    writer.number(i);
    writer.key("text");
    writer.string(std::string(i % 97, 'x') + "\"\n");
    writer.key("empty");
    writer.begin_array();
    writer.end_array();
    writer.end_object();
  }
  writer.end_array();
}

TEST(JsonWriter, StreamsTheSameTextInPieces) {
  for (const auto write : {write_nested_document, write_long_document}) {
    std::vector<std::string> pieces;
    const JsonSink sink = [&pieces](std::string_view piece) { pieces.emplace_back(piece); };
    stream_json("refused", write, sink);
    std::string joined;
    for (const std::string &piece : pieces) {
      EXPECT_FALSE(piece.empty());
      joined += piece;
    }
    EXPECT_EQ(joined, json_text("refused", write));
    if (write == write_long_document) {
      EXPECT_GT(pieces.size(), 10u);
    }
  }
}

// The check before streaming runs over the whole document, so it must hold nothing of it.
TEST(JsonWriter, ChecksWithoutLayingOut) {
  for (const auto write : {write_nested_document, write_long_document}) {
    JsonWriter check("refused", JsonPass::Check);
    write(check);
    check.finish();
    EXPECT_EQ(check.text, "");
    EXPECT_EQ(check.size(), 0u);
  }
}

TEST(JsonWriter, StreamsNothingWhenATextIsRefused) {
  // The refused text comes late, after many pieces' worth of document.
  const auto write = [](JsonWriter &writer) {
    writer.begin_array();
    for (int i = 0; i < 20000; ++i) {
      writer.string("fine text of some length");
    }
    writer.string("\xff");
    writer.end_array();
  };
  std::size_t received = 0;
  const JsonSink sink = [&received](std::string_view piece) { received += piece.size(); };
  EXPECT_THROW(stream_json("refused", write, sink), InvariantViolation);
  EXPECT_EQ(received, 0u);
}

} // namespace
} // namespace varnel::output
