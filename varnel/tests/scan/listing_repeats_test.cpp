#include "scan/listing_repeats.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/debug_text.hpp"

namespace varnel::scan {
namespace {

using namespace std::string_literals;

// Returns, for each entry of the NUL-ended listing `text`, whether ListingRepeats calls it seen.
std::vector<bool> repeats_of(std::string_view text) {
  ListingRepeats repeats(text);
  std::vector<bool> out;
  std::size_t at = 0;
  while (const auto entry = next_listed_path(text, at)) {
    out.push_back(repeats.seen(*entry));
  }
  return out;
}

// Returns, for each entry, whether an equal entry came before it: what a set of every entry says.
std::vector<bool> repeats_by_set(std::string_view text) {
  std::set<std::string_view> earlier;
  std::vector<bool> out;
  std::size_t at = 0;
  while (const auto entry = next_listed_path(text, at)) {
    out.push_back(!earlier.insert(*entry).second);
  }
  return out;
}

TEST(ListingRepeats, FindsRepeatsInTheListingsGitMakesAndAnyOther) {
  struct Case {
    std::string text;
    std::vector<bool> seen;
  };
  const std::vector<Case> cases = {
      {"a\0b\0c\0"s, {false, false, false}},
      // An unmerged path, once per stage.
      {"a\0b\0b\0b\0c\0"s, {false, false, true, true, false}},
      // Untracked files, then the tracked ones: two runs that share no entry.
      {"x\0y\0a\0b\0z\0"s, {false, false, false, false, false}},
      // Two runs that share entries, before, within and at the end of the first.
      {"b\0d\0f\0a\0b\0c\0d\0d\0f\0g\0"s,
       {false, false, false, false, true, false, true, true, true, false}},
      // A name that is a prefix of another sorts before it.
      {"ab\0a\0ab\0"s, {false, false, true}},
      // A third run is checked against everything before it.
      {"c\0d\0a\0b\0a\0d\0e\0c\0"s, {false, false, false, false, true, true, false, true}},
      // Empty entries are no entries, and the last needs no NUL.
      {"\0a\0\0b\0\0a"s, {false, false, true}},
      {""s, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(repeats_of(c.text), c.seen) << support::quote_debug(c.text);
  }
}

TEST(ListingRepeats, AgreesWithASetOnEveryShortListing) {
  // Every listing of up to six entries drawn from names that are equal, prefixes of one another
  // or empty, so that runs of every length, order and overlap occur.
  constexpr std::array<std::string_view, 4> names = {"a", "ab", "b", ""};
  for (std::size_t length = 0; length <= 6; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) {
      combinations *= names.size();
    }
    for (std::size_t n = 0; n < combinations; ++n) {
      std::string text;
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= names.size()) {
        text.append(names[rest % names.size()]);
        text.push_back('\0');
      }
      ASSERT_EQ(repeats_of(text), repeats_by_set(text)) << support::quote_debug(text);
    }
  }
}

} // namespace
} // namespace varnel::scan
