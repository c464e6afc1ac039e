#include "support/white_space.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

struct TrimCase {
  std::string text;
  std::string trimmed;
};

const std::vector<TrimCase> &trim_cases() {
  static const std::vector<TrimCase> cases = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000\u0085", ""},
      {"\u3000 a b \u00a0", "a b"},
      // Look-alikes without the property stay: zero-width space, byte-order mark, word joiner,
      // Mongolian vowel separator.
      {"\u200bx\ufeff", "\u200bx\ufeff"},
      {"\u2060\u180e", "\u2060\u180e"},
      // A lone lead byte of a white-space character is not white space.
      {"\xe2\x80", "\xe2\x80"},
      // After an indent of spaces and tabs, what follows decides.
      {" \t\u3000", ""},
      {"\t  x", "x"},
      {"  \x01", "\x01"},
      {" \x7f", "\x7f"},
  };
  return cases;
}

TEST(WhiteSpace, TrimRemovesEveryWhiteSpaceCharacterAtBothEndsOnly) {
  for (const TrimCase &c : trim_cases()) {
    EXPECT_EQ(std::string(trim_white_space(c.text)), c.trimmed) << c.text;
  }
}

TEST(WhiteSpace, OnlyWhiteSpaceIsWhatTrimsToNothing) {
  for (const TrimCase &c : trim_cases()) {
    EXPECT_EQ(is_white_space_only(c.text), c.trimmed.empty()) << c.text;
  }
}

TEST(WhiteSpace, ContainsFindsWhiteSpaceAnywhere) {
  EXPECT_TRUE(contains_white_space("impl->REQ\u00a0A"));
  EXPECT_TRUE(contains_white_space("a\u3000"));
  EXPECT_FALSE(contains_white_space("impl->REQ-A\u200b"));
  EXPECT_FALSE(contains_white_space(""));
}

// The search reads whole words before single bytes, so every character is tried at every offset
// of a text that spans several words, next to the bytes on either side of the ASCII range it
// checks by words.
TEST(WhiteSpace, ContainsFindsWhiteSpaceAtEveryOffset) {
  const std::vector<std::string> spaces = {
      " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u0085", "\u00a0",
      "\u1680", "\u2000", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000"};
  const std::vector<std::string> others = {"!",      "\x7f",   "\x1f",     "\x08", "\x0e",
                                           "\u200b", "\u00a1", "\xe2\x80", "\xc2"};
  const std::string filler = "impl->REQ-LOGIN-0001-A";
  for (std::size_t at = 0; at <= filler.size(); ++at) {
    const std::string before = filler.substr(0, at);
    const std::string after = filler.substr(at);
    for (const std::string &space : spaces) {
      EXPECT_TRUE(contains_white_space(before + space + after)) << at << " " << space;
    }
    for (const std::string &other : others) {
      EXPECT_FALSE(contains_white_space(before + other + after)) << at << " " << other;
    }
  }
}

} // namespace
} // namespace varnel::support
