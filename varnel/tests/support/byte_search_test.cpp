#include "support/byte_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
      {"\n" + std::string(15, 'x'), 0},
      {"\n" + std::string(16, 'x'), 0},
      {"x\n" + std::string(31, 'x'), 1},
      {std::string("\x8a\xff\n\x80", 4), 2},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(find_last_byte(c.text, '\n'), c.expected) << c.text;
  }
  // Around the four-vector rounds: one or two wanted bytes at every place of texts up to three
  // rounds long, against the standard search.
  for (std::size_t length = 0; length <= 200; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::string text(length, 'x');
      if (at < length) {
        text[at] = '\n';
        if (at >= 70) {
          text[at - 70] = '\n'; // an earlier one in another round is not the last
        }
      }
      ASSERT_EQ(find_last_byte(text, '\n'), std::string_view(text).rfind('\n'))
          << length << " " << at;
    }
  }
  // Every byte value is searched as itself, high bytes included.
  EXPECT_EQ(find_last_byte(std::string("a\xff"
                                       "bcdefghij\xff"
                                       "k"),
                           '\xff'),
            11u);
}

TEST(ByteSearch, FindAnyOfThreeAgreesWithTheStandardFind) {
  // Texts of a few rounds of four vectors over a tiny alphabet put every match at every lane and
  // across the end of each vector and round.
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 150, ' ');
    const unsigned density = 1 + random() % 16;
    for (char &c : text) {
      c = random() % density == 0 ? "'\"#/x"[random() % 5] : 'x';
    }
    const std::string_view view = text;
    for (std::size_t from = 0; from <= text.size(); ++from) {
      ASSERT_EQ(find_any_of_three(text, from, '#', '"', '\''),
                std::min(view.find_first_of("#\"'", from), text.size()))
          << "text " << text << " from " << from;
    }
  }
}

} // namespace
} // namespace varnel::support
