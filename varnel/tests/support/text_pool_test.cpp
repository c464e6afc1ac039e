#include "support/text_pool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

// Records share what the pool hands out, so each text must come out as one buffer however much
// the pool grows in between, and distinct texts, however alike, as distinct ones.
TEST(TextPool, HandsOutOneBufferPerText) {
  TextPool pool;
  const SharedText first = pool.intern("REQ-A-001");
  std::vector<const char *> handed_out;
  for (int i = 0; i < 5000; ++i) {
    handed_out.push_back(pool.intern("REQ-" + std::to_string(i)).view().data());
  }
  EXPECT_EQ(pool.intern("REQ-A-001").view().data(), first.view().data());
  EXPECT_EQ(first, "REQ-A-001");
  for (int i = 0; i < 5000; ++i) {
    const SharedText again = pool.intern("REQ-" + std::to_string(i));
    EXPECT_EQ(again, "REQ-" + std::to_string(i));
    EXPECT_EQ(again.view().data(), handed_out[static_cast<std::size_t>(i)]);
  }
  EXPECT_NE(pool.intern("REQ-1").view().data(), pool.intern("REQ-10").view().data());
  EXPECT_TRUE(pool.intern("").empty());
}

} // namespace
} // namespace varnel::support
