#include "support/byte_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

TEST(ByteSearch, FindsTheLastByteWhereverItSits) {
  constexpr std::size_t none = std::string_view::npos;
  struct Case {
    std::string text;
    std::size_t expected;
  };
  // Lengths around the eight-byte stride, with the byte in the tail, in a whole word, and absent.
  const std::vector<Case> cases = {
      {"", none},
      {"\n", 0},
      {"abc", none},
      {"a\nb", 1},
      {"\nabcdefg", 0},
      {"\nabcdefgh", 0},
      {"abcdefg\n", 7},
      {"a\nbcdefghijklmnop", 1},
      {"a\nbcdefgh\nijklmnopq", 9},
      {"abcdefghijklmnopqrstuvwxyz", none},
      {std::string(64, '\n'), 63},
      {std::string("\x8a\xff\n\x80", 4), 2},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(find_last_byte(c.text, '\n'), c.expected) << c.text;
  }
  // Every byte value is searched as itself, high bytes included.
  EXPECT_EQ(find_last_byte(std::string("a\xff"
                                       "bcdefghij\xff"
                                       "k"),
                           '\xff'),
            11u);
}

} // namespace
} // namespace varnel::support
