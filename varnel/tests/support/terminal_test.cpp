/*
 * Checks is_terminal against three kinds of stream. The write end of a pipe and a temporary file
 * must not count, while the device named by ptsname for a pseudo-terminal must. The test is
 * skipped where no pseudo-terminal can be opened, granted and unlocked.
 */
#include "support/terminal.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace varnel::support {
namespace {

TEST(Terminal, OnlyATerminalDeviceCountsAsOne) {
  int pipe_ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::FILE *pipe_stream = ::fdopen(pipe_ends[1], "w");
  ASSERT_NE(pipe_stream, nullptr);
  EXPECT_FALSE(is_terminal(pipe_stream));
  std::fclose(pipe_stream);
  ::close(pipe_ends[0]);

  std::FILE *file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(is_terminal(file));
  std::fclose(file);

  // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal.
  const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0) {
    GTEST_SKIP() << "no pseudo-terminal available";
  }
  std::FILE *device = std::fopen(::ptsname(controller), "w");
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(is_terminal(device));
  std::fclose(device);
  ::close(controller);
}

} // namespace
} // namespace varnel::support
