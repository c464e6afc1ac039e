/*
 * Runs the child test program at VARNEL_TEMP_DIR_CHILD. That program has one failing and one
 * passing test, and each writes seen.txt into a TempDir and prints the directory's path. The test
 * then checks from outside that only the failed test's directory survives, and that stderr names
 * it with a fixed message. The kept directory is removed at the end so that later runs start
 * clean.
 */
#include "support/temp_dir.hpp"

#include "support/process.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace varnel::testing {
namespace {

namespace fs = std::filesystem;

// Returns the rest of the line that starts with `label` in `text`, or "" when there is none.
std::string line_after(std::string_view text, std::string_view label) {
  const std::size_t at = text.find(label);
  if (at == std::string_view::npos) {
    return "";
  }
  // start is just past the label. When no line feed follows, find returns npos and substr takes
  // the rest of the text, so the last line needs no terminator.
  const std::size_t start = at + label.size();
  return std::string(text.substr(start, text.find('\n', start) - start));
}

TEST(TempDir, KeepsTheDirectoryOfAFailedTestAndSaysWhere) {
  const auto run = support::run_process({VARNEL_TEMP_DIR_CHILD, {}, std::nullopt});
  ASSERT_TRUE(run.ok()) << run.error();
  // The child must report failure, because one of its tests fails on purpose.
  EXPECT_FALSE(run->status.success());

  const fs::path kept = line_after(run->stdout_text, "failing: ");
  const fs::path removed = line_after(run->stdout_text, "passing: ");
  ASSERT_FALSE(kept.empty()) << run->stdout_text;
  ASSERT_FALSE(removed.empty()) << run->stdout_text;
  EXPECT_TRUE(fs::exists(kept / "seen.txt"));
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_NE(run->stderr_text.find("kept the failed test's directory " + kept.string() + "\n"),
            std::string::npos)
      << run->stderr_text;
  // The passing test's path must not appear in stderr at all, so only the failed directory is
  // reported.
  EXPECT_EQ(run->stderr_text.find(removed.string()), std::string::npos) << run->stderr_text;

  std::error_code ignored;
  fs::remove_all(kept, ignored);
}

} // namespace
} // namespace varnel::testing
