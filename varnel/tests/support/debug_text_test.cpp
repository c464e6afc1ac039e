/*
 * Checks quote_debug, which wraps text in double quotes, escapes quote, backslash and control
 * characters, passes well-formed UTF-8 through unchanged, and writes bytes of ill-formed sequences
 * as \xHH.
 */
#include "support/debug_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

struct QuoteCase {
  std::string name;
  std::string text;
  std::string expected;
};

TEST(QuoteDebug, EscapesSpecialCharactersAndBytesThatAreNotUtf8) {
  const std::vector<QuoteCase> cases = {
      {"empty", "", R"("")"},
      {"quote_and_backslash", R"(say "a\b")", R"("say \"a\\b\"")"},
      {"named_controls", std::string("\n\r\t\0", 4), R"("\n\r\t\0")"},
      {"other_controls", "\x07\x1b\x7f", R"("\u{7}\u{1b}\u{7f}")"},
      {"well_formed_multibyte", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"max_code_point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
      {"lone_bytes", "a\xFFz\x80", R"("a\xFFz\x80")"},
      {"truncated_at_end", "ab\xE2\x82", R"("ab\xE2\x82")"},
      {"truncated_before_ascii", "\xF0\x9F\x98z", R"("\xF0\x9F\x98z")"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", R"("\xC0\xAF\xE0\x80\xAF")"},
      {"surrogate", "\xED\xA0\x80", R"("\xED\xA0\x80")"},
      {"past_max_code_point", "\xF4\x90\x80\x80", R"("\xF4\x90\x80\x80")"},
      {"bad_lead_then_good_character", "\xFE\xC3\xA9", "\"\\xFE\xC3\xA9\""},
  };
  for (const QuoteCase &c : cases) {
    EXPECT_EQ(quote_debug(c.text), c.expected) << c.name;
  }
}

} // namespace
} // namespace varnel::support
