/*
 * Drives is_valid_utf8, decode_utf8_lossy and utf8_sequence_at over tables of cases. The tables
 * hold well-formed sequences of one to four bytes, the largest code point, and ill-formed input
 * whose maximal ill-formed parts must each become one U+FFFD. A further test ends views at lengths
 * that finish each fast path exactly, with an invalid byte lying just past each view.
 */
#include "support/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

// The UTF-8 encoding of U+FFFD, the replacement character.
const std::string fffd = "\xEF\xBF\xBD";

struct Utf8Case {
  std::string name;
  std::string bytes;
  bool valid;
  std::string lossy; // what decode_utf8_lossy yields
};

TEST(Utf8, ValidatesAndReplacesMaximalIllFormedParts) {
  const std::string ascii_run = "0123456789abcdef";
  // A truncated but otherwise well-formed prefix becomes one replacement, as with F0 9F 98 before
  // z. Bytes that can never begin a valid sequence are replaced one by one, so C0 AF gives two
  // replacements, E0 80 AF and ED A0 80 give three, and F4 90 80 80 gives four.
  const std::vector<Utf8Case> cases = {
      {"empty", "", true, ""},
      {"ascii", ascii_run, true, ascii_run},
      {"two_three_four_bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true,
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"max_code_point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
      {"bad_byte_after_ascii_run", ascii_run + "\xFF" + ascii_run, false,
       ascii_run + fffd + ascii_run},
      {"lone_continuation", "a\x80z", false, "a" + fffd + "z"},
      {"truncated_four_byte_is_one_part", "\xF0\x9F\x98z", false, fffd + "z"},
      {"truncated_at_end", "ab\xE2\x82", false, "ab" + fffd},
      {"overlong_two_byte", "\xC0\xAF", false, fffd + fffd},
      {"overlong_three_byte", "\xE0\x80\xAF", false, fffd + fffd + fffd},
      {"surrogate", "\xED\xA0\x80", false, fffd + fffd + fffd},
      {"past_max_code_point", "\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},
      {"multibyte_across_word_boundary", "1234567\xC3\xA9", true, "1234567\xC3\xA9"},
  };
  for (const Utf8Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(decode_utf8_lossy(c.bytes), c.lossy);
  }
}

TEST(Utf8, ReadsNoByteBeyondTheView) {
  // Views of ASCII whose lengths end every fast path exactly, each followed in memory by a byte
  // that is no UTF-8 on its own: only the view's own bytes may count.
  for (const std::size_t length : {8U, 32U, 64U, 128U, 136U, 160U, 192U}) {
    // The FF byte sits right after the view's last byte, so reading even one byte too far would
    // make the check fail.
    const std::string buffer = std::string(length, 'a') + "\xFF";
    EXPECT_TRUE(is_valid_utf8(std::string_view(buffer).substr(0, length))) << length;
  }
}

TEST(Utf8, DecodesOneSequenceAtAPosition) {
  struct Case {
    std::string bytes;
    std::size_t at;
    Utf8Sequence expected;
  };
  // For ill-formed input, length is the size of the maximal ill-formed part. It is 1 when the
  // first bytes can never start a valid sequence, 3 for F0 9F 98 cut off by z, and 2 for E2 82 cut
  // off by the end of the text.
  const std::vector<Case> cases = {
      {"a", 0, {true, 1, U'a'}},
      {"x\xC3\xA9", 1, {true, 2, U'\u00E9'}},
      {"\xE2\x82\xAC", 0, {true, 3, U'\u20AC'}},
      {"\xF0\x9F\x98\x80", 0, {true, 4, U'\U0001F600'}},
      {"\xF4\x8F\xBF\xBF", 0, {true, 4, U'\U0010FFFF'}},
      {"\x80", 0, {false, 1, 0}},
      {"\xC0\xAF", 0, {false, 1, 0}},
      {"\xE0\x80\xAF", 0, {false, 1, 0}},
      {"\xED\xA0\x80", 0, {false, 1, 0}},
      {"\xF0\x9F\x98z", 0, {false, 3, 0}},
      {"ab\xE2\x82", 2, {false, 2, 0}},
  };
  for (const Case &c : cases) {
    const Utf8Sequence got = utf8_sequence_at(c.bytes, c.at);
    EXPECT_EQ(got.valid, c.expected.valid) << c.bytes;
    EXPECT_EQ(got.length, c.expected.length) << c.bytes;
    EXPECT_EQ(got.code_point, c.expected.code_point) << c.bytes;
  }
}

} // namespace
} // namespace varnel::support
