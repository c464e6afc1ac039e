#include "support/shared_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnel::support {
namespace {

// Findings are sorted and compared by these texts, so they must order exactly as owned strings
// do, bytes above 0x7f included.
TEST(SharedText, ComparesAsTheOwnedTextDoes) {
  const std::vector<std::string> texts = {
      "",      "a",    "ab",    "b",      std::string(1, '\0'), "a\x7f",
      "a\x80", "\xff", "REQ-1", "REQ-10", "src/a.rs",           "src/a.rs\x01"};
  for (const std::string &a : texts) {
    for (const std::string &b : texts) {
      const SharedText shared_a(a);
      const SharedText shared_b(b);
      EXPECT_EQ(shared_a == shared_b, a == b) << a << " vs " << b;
      EXPECT_EQ(shared_a <=> shared_b, a <=> b) << a << " vs " << b;
      EXPECT_EQ(shared_a == b, a == b) << a << " vs " << b;
      EXPECT_EQ(shared_a <=> b, a <=> b) << a << " vs " << b;
      EXPECT_EQ(std::optional<SharedText>(a) < std::optional<SharedText>(b), a < b);
    }
    EXPECT_EQ(SharedText(a).view(), a);
    EXPECT_EQ(SharedText(a).size(), a.size());
    EXPECT_EQ(SharedText(a).empty(), a.empty());
  }
}

// Run under the address sanitizer, this also tells that no copy outlives or double-frees the
// shared buffer.
TEST(SharedText, CopiesKeepTheTextAfterTheOriginalIsGone) {
  std::vector<SharedText> copies;
  {
    SharedText original(std::string(100, 'p'));
    copies.push_back(original);
    copies.push_back(copies.front());
    SharedText assigned("other");
    assigned = original;
    copies.push_back(std::move(assigned));
    EXPECT_TRUE(assigned.empty());
    copies.back() = copies.back();
    SharedText &same = copies.front();
    copies.front() = std::move(same);
  }
  for (const SharedText &copy : copies) {
    EXPECT_EQ(copy, std::string(100, 'p'));
    EXPECT_EQ(copy.view().data(), copies.front().view().data());
  }
  copies.front() = "replaced";
  EXPECT_EQ(copies.front(), "replaced");
  EXPECT_EQ(copies.back(), std::string(100, 'p'));
}

} // namespace
} // namespace varnel::support
