/*
 * Tests walk_directory against real trees built in a TempDir. The local walk helper records each
 * visited entry as "relative-path kind depth" and each error message. It can forward entries to a
 * visit callback, whose WalkControl result steers the walk. The tests cover pre-order with depths,
 * symlinks below the start reported but not followed, following a start that is a link, skipping a
 * directory's contents, and errors that do not stop the walk.
 */
#include "support/dir_walk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace varnel::support {
namespace {

using varnel::testing::TempDir;

// These are short kind names for the recorded rows; "?" appears only for a value outside the four
// enumerators.
const char *kind_name(EntryKind kind) {
  switch (kind) {
  case EntryKind::Directory:
    return "dir";
  case EntryKind::File:
    return "file";
  case EntryKind::Symlink:
    return "link";
  case EntryKind::Other:
    return "other";
  }
  return "?";
}

struct Walk {
  std::vector<std::string> entries; // "relative-path kind depth" in walk order
  // Error messages, in the order the error callback reports them.
  std::vector<std::string> errors;
};

// Walks `start` and names entries relative to `base`; `visit` may act on each entry first.
Walk walk(const std::filesystem::path &start, const std::filesystem::path &base,
          const std::function<WalkControl(const WalkEntry &)> &visit = nullptr) {
  Walk result;
  walk_directory(
      start,
      [&](const WalkEntry &entry) {
        result.entries.push_back(entry.path.lexically_relative(base).string() + " " +
                                 kind_name(entry.kind) + " " + std::to_string(entry.depth));
        // The entry is recorded before visit runs, so a directory that visit skips or deletes
        // still appears.
        return visit ? visit(entry) : WalkControl::Continue;
      },
      [&](const WalkError &error) { result.errors.push_back(error.message); });
  return result;
}

std::size_t position(const std::vector<std::string> &entries, const std::string &prefix) {
  // The prefix is matched with a space after it, so "root/sub" does not match "root/sub/b.rs". A
  // missing entry fails the test and yields entries.size().
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const std::string &e) { return e.starts_with(prefix + " "); });
  EXPECT_NE(it, entries.end()) << prefix;
  return static_cast<std::size_t>(it - entries.begin());
}

TEST(DirWalk, YieldsEveryEntryOnceWithADirectoryBeforeItsContents) {
  const TempDir dir;
  dir.write("root/a.rs", "");
  dir.write("root/sub/b.rs", "");
  dir.write("root/sub/deeper/c.rs", "");
  dir.make_dir("root/empty");
  const Walk result = walk(dir.path() / "root", dir.path());
  EXPECT_TRUE(result.errors.empty());
  // The order among siblings is the system's, so compare as a set and check only nesting order.
  const std::multiset<std::string> expected = {
      "root dir 0",           "root/a.rs file 1",      "root/sub dir 1",
      "root/sub/b.rs file 2", "root/sub/deeper dir 2", "root/sub/deeper/c.rs file 3",
      "root/empty dir 1"};
  EXPECT_EQ(std::multiset<std::string>(result.entries.begin(), result.entries.end()), expected);
  EXPECT_EQ(position(result.entries, "root"), 0u);
  EXPECT_LT(position(result.entries, "root/sub"), position(result.entries, "root/sub/b.rs"));
  EXPECT_LT(position(result.entries, "root/sub/deeper"),
            position(result.entries, "root/sub/deeper/c.rs"));
  // Pre-order: nothing from outside a directory comes between it and the last of its contents.
  const std::size_t sub = position(result.entries, "root/sub");
  // root/sub has three descendants (b.rs, deeper and deeper/c.rs), so the three rows right after
  // it must all lie under it.
  for (std::size_t i = sub + 1; i <= sub + 3; ++i) {
    EXPECT_TRUE(result.entries[i].starts_with("root/sub/")) << result.entries[i];
  }
}

TEST(DirWalk, ReportsLinksBelowTheStartWithoutFollowingThem) {
  const TempDir dir;
  dir.write("target/inside.rs", "");
  dir.write("root/real.rs", "");
  // Link targets are relative to the link's own directory. dir-link points to a directory,
  // file-link to a file, and dangling to nothing, yet all three appear only as links at depth 1
  // and raise no error.
  dir.symlink("../target", "root/dir-link");
  dir.symlink("real.rs", "root/file-link");
  dir.symlink("nowhere", "root/dangling");
  const Walk result = walk(dir.path() / "root", dir.path());
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(std::set<std::string>(result.entries.begin(), result.entries.end()),
            (std::set<std::string>{"root dir 0", "root/real.rs file 1", "root/dir-link link 1",
                                   "root/file-link link 1", "root/dangling link 1"}));
}

TEST(DirWalk, FollowsAStartPathThatIsALink) {
  const TempDir dir;
  dir.write("target/inside.rs", "");
  dir.symlink("target", "start-link");
  dir.symlink("target/inside.rs", "file-link");
  // A link given as the start is reported by the link's own path as dir or file, and a directory
  // link is descended into.
  EXPECT_EQ(walk(dir.path() / "start-link", dir.path()).entries,
            (std::vector<std::string>{"start-link dir 0", "start-link/inside.rs file 1"}));
  EXPECT_EQ(walk(dir.path() / "file-link", dir.path()).entries,
            (std::vector<std::string>{"file-link file 0"}));
}

TEST(DirWalk, SkipsTheContentsOfADirectoryOnRequest) {
  const TempDir dir;
  dir.write("root/skip/hidden.rs", "");
  dir.write("root/keep/shown.rs", "");
  const Walk result = walk(dir.path() / "root", dir.path(), [](const WalkEntry &entry) {
    // skip itself still appears at depth 1, but hidden.rs below it does not.
    return entry.path.filename() == "skip" ? WalkControl::SkipDirectory : WalkControl::Continue;
  });
  EXPECT_EQ(std::set<std::string>(result.entries.begin(), result.entries.end()),
            (std::set<std::string>{"root dir 0", "root/skip dir 1", "root/keep dir 1",
                                   "root/keep/shown.rs file 2"}));
  // Skipping the start itself leaves it as the only entry.
  EXPECT_EQ(walk(dir.path() / "root", dir.path(),
                 [](const WalkEntry &) { return WalkControl::SkipDirectory; })
                .entries,
            (std::vector<std::string>{"root dir 0"}));
}

TEST(DirWalk, ReportsReadErrorsWithThePathAndGoesOn) {
  const TempDir dir;
  dir.write("root/gone/x.rs", "");
  dir.write("root/other/y.rs", "");
  // Removing a directory after it was listed but before it is read makes its read fail the
  // same way for every user, root included.
  const Walk result = walk(dir.path() / "root", dir.path(), [](const WalkEntry &entry) {
    if (entry.path.filename() == "gone") {
      // This runs from visit after gone is recorded and before its contents are read, so the later
      // read fails.
      std::filesystem::remove_all(entry.path);
    }
    return WalkControl::Continue;
  });
  // The message names the failing directory and the OS error with its number, and the walk goes
  // on: root/other/y.rs is still found.
  EXPECT_EQ(result.errors, (std::vector<std::string>{"IO error for operation on " +
                                                     (dir.path() / "root/gone").string() +
                                                     ": No such file or directory (os error 2)"}));
  // Called only for its check, since position fails the test when the entry is absent.
  position(result.entries, "root/other/y.rs");

  // A NUL inside the start path gives exactly one Invalid argument error and no entries.
  const Walk cut_short = walk(dir.path() / std::string("root\0x", 6), dir.path());
  EXPECT_TRUE(cut_short.entries.empty());
  EXPECT_EQ(cut_short.errors.size(), 1u);
  EXPECT_TRUE(cut_short.errors.front().ends_with(": Invalid argument (os error 22)"));

  // A missing start yields no entries and one not-found error naming the start path.
  const Walk missing = walk(dir.path() / "missing", dir.path());
  EXPECT_TRUE(missing.entries.empty());
  EXPECT_EQ(missing.errors, (std::vector<std::string>{"IO error for operation on " +
                                                      (dir.path() / "missing").string() +
                                                      ": No such file or directory (os error 2)"}));
}

} // namespace
} // namespace varnel::support
