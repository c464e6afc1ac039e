/*
 * Names a thread through set_current_thread_name and reads the name back with pthread_getname_np.
 * Names longer than the system keeps must come back cut to their first fifteen bytes.
 */
#include "support/thread_name.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace varnel::support {
namespace {

std::string name_seen_by_the_system(std::string_view name) {
  std::string seen;
  // A fresh thread is named and joined, so the test's own thread keeps its name. The join also
  // orders the write to seen before it is returned.
  std::thread([&] {
    set_current_thread_name(name);
    std::array<char, 64> buffer{};
    pthread_getname_np(pthread_self(), buffer.data(), buffer.size());
    seen = buffer.data();
  }).join();
  return seen;
}

TEST(ThreadName, LongNamesAreCutToWhatTheSystemKeeps) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"short", "short"},
      {"fifteen_bytes_x", "fifteen_bytes_x"},
      {"reports_its_own_thread", "reports_its_own"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(name_seen_by_the_system(c.name), c.expected) << c.name;
  }
}

} // namespace
} // namespace varnel::support
