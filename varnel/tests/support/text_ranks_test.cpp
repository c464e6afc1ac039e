#include "support/text_ranks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

// Records are sorted by these ranks in place of their texts, so ranks must order as the texts do
// byte by byte (bytes above 0x7f after ASCII, a prefix first) and tie exactly where they are equal.
TEST(TextRanks, RankTextsInByteOrderWithEqualTextsSharingOne) {
  const std::vector<std::string> texts = {"b", "a\xc3\xa9", "", "B", "a", "b", "ab", "", "a"};
  const TextRanks ranked =
      byte_order_ranks(texts.size(), [&](std::size_t i) -> std::string_view { return texts[i]; });
  EXPECT_EQ(ranked.ranks, (std::vector<std::size_t>{5, 4, 0, 1, 2, 5, 3, 0, 2}));
  EXPECT_EQ(ranked.distinct, 6u);
  EXPECT_TRUE(byte_order_ranks(0, [](std::size_t) { return std::string_view(); }).ranks.empty());
}

} // namespace
} // namespace varnel::support
