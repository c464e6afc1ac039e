#include "support/text_pool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

// Callers keep the address of a text handed out, so the pool must hand out one copy per text and
// keep it in place while the pool grows.
TEST(TextPool, HandsOutOneCopyPerTextThatStaysInPlace) {
  TextPool pool;
  const SharedText &first = pool.intern("REQ-A-001");
  const char *const bytes = first.view().data();
  std::vector<const SharedText *> handed_out;
  for (int i = 0; i < 5000; ++i) {
    handed_out.push_back(&pool.intern("REQ-" + std::to_string(i)));
  }
  EXPECT_EQ(&pool.intern("REQ-A-001"), &first);
  EXPECT_EQ(first.view().data(), bytes);
  EXPECT_EQ(first, "REQ-A-001");
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(&pool.intern("REQ-" + std::to_string(i)), handed_out[static_cast<std::size_t>(i)]);
  }
  EXPECT_NE(pool.intern("REQ-1").view().data(), pool.intern("REQ-10").view().data());
  EXPECT_TRUE(pool.intern("").empty());
}

} // namespace
} // namespace varnel::support
