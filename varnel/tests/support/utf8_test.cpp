#include "support/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

const std::string fffd = "\xEF\xBF\xBD";

struct Utf8Case {
  std::string name;
  std::string bytes;
  bool valid;
  std::string lossy; // what decode_utf8_lossy yields
};

TEST(Utf8, ValidatesAndReplacesMaximalIllFormedParts) {
  const std::string ascii_run = "0123456789abcdef";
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

} // namespace
} // namespace varnel::support
