/*
 * Checks the JSON helpers: parse_json turns text into a result holding either a value or the
 * reader's error text, json_equal compares two values, and debug_form prints a StrictJson wrapper.
 * Every equality case is parsed on both sides and compared in both orders, so json_equal must be
 * symmetric. The cases fix four behaviours. Key order and whitespace are ignored. Integer and
 * float spellings of the same number stay distinct. Deep nesting must compare without recursion
 * trouble. Parse errors keep the reader's exact message.
 */
#include "change_compile/json_values.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

using varnel::change_compile::json_equal;
using varnel::change_compile::parse_json;
using varnel::change_compile::StrictJson;

// One equality case: two JSON texts and whether json_equal must call them equal. The structural
// test and the deep-nesting test share it.
struct EqualityCase {
  std::string left;
  std::string right;
  bool equal;
};

// Number kind counts as well as value. "1" against "1.0" or "1e0" is unequal because one side is
// an integer and the other a float. "1.5" against "15e-1" is equal because both are floats of the
// same value.
TEST(JsonValues, EqualityIsStructuralAndKeepsNumberKinds) {
  const std::vector<EqualityCase> cases = {
      {R"({"a": 1, "b": [true, null, "x"]})", "{\n  \"b\": [true,null,\"x\"],\n\"a\":1}", true},
      {"[1, 2]", "[2, 1]", false},
      {"[1, 2]", "[1, 2, 3]", false},
      {"1", "1.0", false},
      {"1", "1e0", false},
      {"100", "1e2", false},
      {"1.5", "15e-1", true},
      {"-3", "-3", true},
      {"-3", "3", false},
      {R"({"a": 1})", R"({"a": 1, "b": 2})", false},
      {R"({"a": 1, "b": 2})", R"({"a": 1})", false},
      {R"({"a": 1})", R"({"A": 1})", false},
      {R"({"a": {"deep": [1]}})", R"({"a": {"deep": [1.0]}})", false},
      {"null", "false", false},
      {"0", "false", false},
      {R"("1")", "1", false},
      {R"("é")", R"("\u00e9")", true},
      {"{}", "[]", false},
  };
  for (const EqualityCase &c : cases) {
    const auto left = parse_json(c.left);
    const auto right = parse_json(c.right);
    // The dereferences below run only after both texts have parsed; ASSERT ends this test at the
    // first case that does not parse.
    ASSERT_TRUE(left.ok() && right.ok()) << c.left << " / " << c.right;
    EXPECT_EQ(json_equal(*left, *right), c.equal) << c.left << " / " << c.right;
    // The swapped call catches a comparison that holds in one direction only.
    EXPECT_EQ(json_equal(*right, *left), c.equal) << c.right << " / " << c.left;
  }
}

// A value built from an int and the same number read from text must be equal even though the two
// are stored as different integer kinds.
TEST(JsonValues, SignedAndUnsignedIntegersCompareByValue) {
  // The reader stores 5 unsigned; a value built in code holds a signed 5.
  EXPECT_TRUE(json_equal(nlohmann::json(5), *parse_json("5")));
  // 18446744073709551615 is 2^64-1, whose bits match -1 in two's complement, so a comparison that
  // only looked at the bits would call these two equal.
  EXPECT_FALSE(json_equal(nlohmann::json(-1), nlohmann::json(18446744073709551615u)));
}

TEST(JsonValues, DeeplyNestedValuesCompareWithoutExhaustingTheStack) {
  // 100000 levels in each text; both parse_json and json_equal must cope with this depth.
  constexpr std::size_t depth = 100000;
  // Wraps `inner` in `depth` copies of `open` and `close`; with a depth of 2, nested("[", "1",
  // "]") would give "[[1]]".
  const auto nested = [](std::string_view open, std::string_view inner, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
      text += open;
    }
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) {
      text += close;
    }
    return text;
  };
  const std::vector<EqualityCase> cases = {
      {nested("[", "1", "]"), nested("[", "1", "]"), true},
      {nested("[", "1", "]"), nested("[", "2", "]"), false},
      {nested(R"({"a": )", "null", "}"), nested(R"({"a": )", "null", "}"), true},
      {nested(R"({"a": )", "null", "}"), nested(R"({"a": )", "false", "}"), false},
  };
  for (const EqualityCase &c : cases) {
    const auto left = parse_json(c.left);
    const auto right = parse_json(c.right);
    ASSERT_TRUE(left.ok() && right.ok());
    EXPECT_EQ(json_equal(*left, *right), c.equal);
  }
}

// Most messages are the reader's exception text verbatim, position included. The
// leading-byte-order-mark case carries its own message without the exception prefix.
TEST(JsonValues, ParseFailsWithReaderMessageNamingThePosition) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"kind\": \"changeContract\"}\nnot json",
       "[json.exception.parse_error.101] parse error at line 2, column 2: syntax error while "
       "parsing value - invalid literal; last read: '\"changeContract\"}<U+000A>no'; expected end "
       "of input"},
      {"", "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
           "parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"\xEF\xBB\xBF{\"kind\": \"changeContract\"}",
       "parse error at line 1, column 1: byte order mark before the value"},
  };
  for (const auto &[text, message] : cases) {
    const auto parsed = parse_json(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), message);
  }
  // Whitespace before and after the value is accepted.
  EXPECT_TRUE(parse_json("  \n{\"a\": 1}\n\t ").ok());
}

// The expected text sorts keys ("a" before "b"), keeps 1.0 as a fraction rather than 1, escapes
// the newline and drops all spaces.
TEST(JsonValues, DebugFormIsCompactJsonKeepingFractions) {
  const nlohmann::json value = *parse_json(R"({"b": [1.0, "x\ny"], "a": null})");
  EXPECT_EQ(varnel::harness::debug_form(StrictJson{value}), R"({"a":null,"b":[1.0,"x\ny"]})");
}

} // namespace
