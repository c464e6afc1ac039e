/*
 * Exercises scan_repository on real directories. It first tests the slash-path helpers the scan
 * relies on. It then scans under GitStrategy::Off, which walks the roots, and GitStrategy::Auto,
 * which reads git's file listing and walks only when there is no work tree. Each RepositoryScan
 * test fills a fresh TempDir, may make it a repository through the git helper, and compares hits,
 * malformed entries and errors, rendered as text by the shared helpers. Many tests repeat one
 * expectation under both strategies; others pin down where the strategies differ, such as ignore
 * rules, exclude patterns, file roots and links.
 */
#include "scan/repository_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scan/scan_test_helpers.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace varnel::scan {
namespace {

using filetype::ExtensionMap;
using filetype::SourceKind;

using manifest::GitStrategy;
using varnel::testing::TempDir;

using testing_support::builtin_stages;
using testing_support::errors_of;
using testing_support::hits_of;

// A set hides order and duplicates, so tests that must prove a file was read only once also check
// tags.size().
std::set<std::string> hit_set(const ScanResult &result) {
  const std::vector<std::string> hits = hits_of(result);
  return {hits.begin(), hits.end()};
}

// Names one tag per file so that each hit shows which file was read, and how often.
std::string tagged(std::string_view comment, std::string_view id) {
  // For example, tagged("//", "REQ-A") gives "// [impl->REQ-A]\n", which hits_of renders as "impl
  // REQ-A <path>:<line>".
  return std::string(comment) + " [impl->" + std::string(id) + "]\n";
}

// gtest builds a new fixture for each test, so each test has its own TempDir and never sees
// another's files.
class RepositoryScan : public ::testing::Test {
protected:
  ScanResult scan(GitStrategy strategy, std::vector<std::filesystem::path> roots = {"."},
                  std::vector<std::string> excludes = {}, ExtensionMap extensions = {}) const {
    // By default the whole fixture is scanned, with no excludes and only the built-in extensions.
    return scan_repository(dir.path(), roots, excludes, extensions, strategy, builtin_stages);
  }

  // Runs git in the fixture with a local identity, so the machine's configuration cannot matter.
  void git(std::vector<std::string> args) const {
    // -C runs git inside the fixture. The -c settings fix the identity, signing and branch name,
    // so commits and the later checkout of main work on any machine.
    std::vector<std::string> full = {"-C", dir.path().string(),
                                     "-c", "user.name=Fixture",
                                     "-c", "user.email=fixture@example.invalid",
                                     "-c", "commit.gpgsign=false",
                                     "-c", "init.defaultBranch=main"};
    full.insert(full.end(), args.begin(), args.end());
    const auto output = support::run_process({"git", full, std::nullopt});
    // A failed ASSERT here returns from this helper only; the calling test goes on after the
    // failure is recorded.
    ASSERT_TRUE(output.ok()) << output.error();
    // The first check is that git could be started at all, the second that it exited with success.
    ASSERT_TRUE(output->status.success()) << output->stderr_text;
  }

  TempDir dir;
};

TEST(SlashPaths, RelativeSlashPathStripsTheRootByComponents) {
  struct Case {
    std::string root;
    std::string path;
    std::string expected;
  };
  // Only whole components of the root are stripped, so "/repository" is not under "/repo" and
  // comes back unchanged. "." and repeated slashes are dropped, ".." is kept as given, and a byte
  // that is not UTF-8 becomes U+FFFD, encoded as EF BF BD.
  const std::vector<Case> cases = {
      {"/repo", "/repo/./src/a.rs", "src/a.rs"},
      {"/repo", "/repo/.", ""},
      {"/repo/", "/repo", ""},
      {"/repo", "/repo//src///a.rs", "src/a.rs"},
      {"/repo", "/repository/a.rs", "/repository/a.rs"},
      {".", "./src/a.rs", "src/a.rs"},
      {"repo", "repo/src/\xFF.rs", "src/\xEF\xBF\xBD.rs"},
      {"../repo", "../repo/a/../b", "a/../b"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(relative_slash_path(c.root, c.path), c.expected) << c.root << " " << c.path;
  }
}

TEST(SlashPaths, SlashPathKeepsOnlyNamesAndPathInRootNeedsASeparator) {
  // slash_path drops ".", "..", empty components and leading or trailing slashes, so "../up/./x"
  // becomes "up/x".
  const std::vector<std::pair<std::string, std::string>> roots = {
      {".", ""},           {"./src", "src"},      {"src/", "src"}, {"src", "src"},
      {"/abs/x", "abs/x"}, {"../up/./x", "up/x"}, {"a//b", "a/b"}};
  for (const auto &[root, expected] : roots) {
    EXPECT_EQ(slash_path(root), expected) << root;
  }
  // An empty root holds every path. Otherwise the root must be followed by a slash and is compared
  // byte for byte, so the root itself, a mere prefix such as "srcx" and a different case all fall
  // outside.
  EXPECT_TRUE(path_in_root("src/a.rs", ""));
  EXPECT_TRUE(path_in_root("src/a.rs", "src"));
  EXPECT_FALSE(path_in_root("srcx/a.rs", "src"));
  EXPECT_FALSE(path_in_root("src", "src"));
  EXPECT_FALSE(path_in_root("Src/a.rs", "src"));
}

TEST_F(RepositoryScan, WalkFindsTagsInSourceFilesUnderRelativePaths) {
  dir.write("src/a.rs", "fn a() {}\n" + tagged("//", "REQ-A"));
  dir.write("src/sub/b.py", tagged("#", "REQ-B") + "x = '[impl->REQ-NOT]'\n");
  dir.write("docs/x.md", "See [doc->REQ-C] and [bad->REQ-D].\n");
  dir.write("notes.txt", tagged("//", "REQ-NOPE"));
  dir.write("app.kt", tagged("//", "REQ-KT"));
  // The .txt file is not read, and the .kt file is read only because the extension map adds it as
  // C-like. The tag inside a Python string gives no hit. The markdown reference of kind "bad" is
  // the one malformed entry.
  const ScanResult result =
      scan(GitStrategy::Off, {"."}, {}, ExtensionMap{{"kt", SourceKind::CLike}});
  EXPECT_EQ(hit_set(result),
            (std::set<std::string>{"impl REQ-A src/a.rs:2", "impl REQ-B src/sub/b.py:1",
                                   "doc REQ-C docs/x.md:1", "impl REQ-KT app.kt:1"}));
  ASSERT_EQ(result.malformed.size(), 1u);
  EXPECT_EQ(result.malformed[0].path, "docs/x.md");
  EXPECT_TRUE(result.errors.empty());
}

TEST_F(RepositoryScan, InvalidUtf8GivesOneErrorAndOtherKindsAreNotRead) {
  dir.write("src/bad.rs", "// [impl->REQ-A]\n\xFF\n");
  dir.write("src/bad.bin", "\xFF");
  git({"init", "-q"});
  for (const GitStrategy strategy : {GitStrategy::Off, GitStrategy::Auto}) {
    const ScanResult result = scan(strategy, {"src", "."});
    EXPECT_TRUE(result.tags.empty());
    EXPECT_EQ(errors_of(result),
              (std::vector<std::string>{"src/bad.rs: stream did not contain valid UTF-8"}));
  }
}

TEST_F(RepositoryScan, WalkErrorsAreRecordedAndTheScanGoesOn) {
  dir.write("src/a.rs", tagged("//", "REQ-A"));
  // The error names the root as given, then the joined path with the system's message, and the
  // next root is scanned all the same.
  const ScanResult result = scan(GitStrategy::Off, {"missing", "src"});
  EXPECT_EQ(errors_of(result),
            (std::vector<std::string>{"missing: IO error for operation on " +
                                      (dir.path() / "missing").string() +
                                      ": No such file or directory (os error 2)"}));
  EXPECT_EQ(hits_of(result), (std::vector<std::string>{"impl REQ-A src/a.rs:1"}));
}

TEST_F(RepositoryScan, OverlappingRootsReadEachFileOnce) {
  dir.write("src/a.rs", tagged("//", "REQ-A"));
  dir.write("src/bad.rs", "\xFF");
  dir.write("top.rs", tagged("//", "REQ-T"));
  git({"init", "-q"});
  for (const GitStrategy strategy : {GitStrategy::Off, GitStrategy::Auto}) {
    // "src" and "./src/" name a directory that "." already covers. Each file is still read once,
    // giving one hit per tag and one error for bad.rs.
    const ScanResult result = scan(strategy, {"src", ".", "./src/"});
    EXPECT_EQ(hit_set(result),
              (std::set<std::string>{"impl REQ-A src/a.rs:1", "impl REQ-T top.rs:1"}));
    EXPECT_EQ(result.tags.size(), 2u);
    EXPECT_EQ(result.errors.size(), 1u);
  }
}

TEST_F(RepositoryScan, ExcludePatternsInTheWalk) {
  dir.write("src/a.rs", tagged("//", "REQ-A"));
  dir.write("vendor/v.rs", tagged("//", "REQ-V"));
  dir.write("vendor/deep/w.rs", tagged("//", "REQ-W"));
  dir.write("gen/g.rs", tagged("//", "REQ-G"));
  struct Case {
    std::vector<std::filesystem::path> roots;
    std::vector<std::string> excludes;
    std::set<std::string> ids;
  };
  // Directory patterns prune the walk, a pattern that is not a valid glob leaves the others in
  // force, and a pattern matching a root itself, as "src" does, keeps that root out.
  const std::vector<Case> cases = {
      {{"."}, {"vendor"}, {"REQ-A", "REQ-G"}},
      {{"."}, {"vendor/**"}, {"REQ-A", "REQ-G"}},
      {{"."}, {"vendor/deep", "gen/*.rs"}, {"REQ-A", "REQ-V"}},
      {{"."}, {"[invalid", "src/a.rs"}, {"REQ-G", "REQ-V", "REQ-W"}},
      {{"src", "gen"}, {"src"}, {"REQ-G"}},
      // The repository root is never tested against the patterns, not even by one matching "".
      {{"."}, {""}, {"REQ-A", "REQ-G", "REQ-V", "REQ-W"}},
  };
  for (const Case &c : cases) {
    // Every case has at least one pattern, so front() is defined and serves as the case's label.
    SCOPED_TRACE(c.excludes.front());
    std::set<std::string> ids;
    for (const TagHit &hit : scan(GitStrategy::Off, c.roots, c.excludes).tags) {
      ids.insert(hit.id.str());
    }
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(RepositoryScan, ExcludePatternsInTheListingMatchFilePathsOnly) {
  dir.write("src/a.rs", tagged("//", "REQ-A"));
  dir.write("vendor/v.rs", tagged("//", "REQ-V"));
  git({"init", "-q"});
  const auto ids = [&](std::vector<std::string> excludes) {
    std::set<std::string> out;
    for (const TagHit &hit : scan(GitStrategy::Auto, {"."}, excludes).tags) {
      out.insert(hit.id.str());
    }
    return out;
  };
  EXPECT_EQ(ids({"vendor"}), (std::set<std::string>{"REQ-A", "REQ-V"}));
  EXPECT_EQ(ids({"vendor/**"}), (std::set<std::string>{"REQ-A"}));
}

TEST_F(RepositoryScan, ListingHonoursIgnoreRulesAndTheWalkDoesNot) {
  dir.write(".gitignore", "ignored.rs\n");
  dir.write("ignored.rs", tagged("//", "REQ-IGN"));
  dir.write("tracked.rs", tagged("//", "REQ-TRK"));
  dir.write("untracked.rs", tagged("//", "REQ-UNT"));
  git({"init", "-q"});
  git({"add", "tracked.rs"});
  git({"commit", "-q", "-m", "x"});
  // The listing skips ignored.rs but keeps the untracked file, while the walk reads all three.
  EXPECT_EQ(hit_set(scan(GitStrategy::Auto)),
            (std::set<std::string>{"impl REQ-TRK tracked.rs:1", "impl REQ-UNT untracked.rs:1"}));
  EXPECT_EQ(hit_set(scan(GitStrategy::Off)),
            (std::set<std::string>{"impl REQ-IGN ignored.rs:1", "impl REQ-TRK tracked.rs:1",
                                   "impl REQ-UNT untracked.rs:1"}));
}

TEST_F(RepositoryScan, ListedFilesAreScannedInTheOrderOfTheListing) {
  for (const char *name : {"b.rs", "a/z.rs", "c.md", "a.rs", "ab/x.rs"}) {
    dir.write(name, tagged("//", "REQ-1"));
  }
  git({"init", "-q"});
  git({"add", "a.rs", "c.md"});
  const std::optional<std::vector<std::string>> listing = git_ls_files(dir.path());
  ASSERT_TRUE(listing.has_value());
  std::vector<std::string> scanned;
  for (const TagHit &hit : scan(GitStrategy::Auto).tags) {
    scanned.push_back(hit.path.str());
  }
  // Each file holds one tag, so the hit paths in scan order must equal the listing, tracked and
  // untracked files alike.
  EXPECT_EQ(scanned, *listing);
}

TEST_F(RepositoryScan, EmptyListingScansNothingAndDoesNotFallBack) {
  dir.write(".gitignore", "*\n");
  dir.write("src/a.rs", tagged("//", "REQ-A"));
  git({"init", "-q"});
  // The pattern "*" ignores even .gitignore, so git lists nothing. This is an empty listing, not a
  // missing one, and Auto must not then fall back to the walk.
  ASSERT_EQ(git_ls_files(dir.path()), std::vector<std::string>{});
  const ScanResult result = scan(GitStrategy::Auto);
  EXPECT_TRUE(result.tags.empty());
  EXPECT_TRUE(result.errors.empty());
}

TEST_F(RepositoryScan, ListingAdmitsOnlyPathsStrictlyBelowARoot) {
  dir.write("src/a.rs", tagged("//", "REQ-SRC"));
  dir.write("srcx/a.rs", tagged("//", "REQ-SRCX"));
  dir.write("docs/design.md", "[doc->REQ-DOC]\n");
  git({"init", "-q"});
  // path_in_root needs a slash after the root, so srcx/ stays out and the root that names a file
  // admits nothing.
  EXPECT_EQ(hits_of(scan(GitStrategy::Auto, {"./src/", "docs/design.md"})),
            (std::vector<std::string>{"impl REQ-SRC src/a.rs:1"}));
  // The walk, by contrast, scans a root that names a file.
  EXPECT_EQ(hits_of(scan(GitStrategy::Off, {"docs/design.md"})),
            (std::vector<std::string>{"doc REQ-DOC docs/design.md:1"}));
}

TEST_F(RepositoryScan, LinksToSourceFilesAreNeverScanned) {
  dir.write("real/a.rs", tagged("//", "REQ-A"));
  dir.symlink("real/a.rs", "link.rs");
  dir.symlink("real", "linkdir");
  git({"init", "-q"});
  git({"add", "."});
  for (const GitStrategy strategy : {GitStrategy::Off, GitStrategy::Auto}) {
    // Both links inside the tree are passed over, leaving the real file as the only hit.
    EXPECT_EQ(hits_of(scan(strategy)), (std::vector<std::string>{"impl REQ-A real/a.rs:1"}));
  }
  // A scan root that is itself a link to a directory is entered all the same, and one that is a
  // link to a file is read.
  EXPECT_EQ(hits_of(scan(GitStrategy::Off, {"linkdir"})),
            (std::vector<std::string>{"impl REQ-A linkdir/a.rs:1"}));
  const ScanResult file_root = scan(GitStrategy::Off, {"link.rs"});
  EXPECT_EQ(hits_of(file_root), (std::vector<std::string>{"impl REQ-A link.rs:1"}));
  EXPECT_TRUE(file_root.errors.empty());
}

TEST_F(RepositoryScan, UnmergedPathListedThriceIsReadOnce) {
  git({"init", "-q"});
  dir.write("a.rs", "// base\n");
  git({"add", "a.rs"});
  git({"commit", "-q", "-m", "base"});
  git({"checkout", "-q", "-b", "other"});
  dir.write("a.rs", tagged("//", "REQ-OTHER"));
  git({"commit", "-q", "-am", "other"});
  git({"checkout", "-q", "main"});
  dir.write("a.rs", tagged("//", "REQ-MAIN"));
  git({"commit", "-q", "-am", "main"});
  // The merge stops on the conflict and leaves one index entry per side.
  const auto merge = support::run_process(
      {"git", {"-C", dir.path().string(), "merge", "-q", "other"}, std::nullopt});
  ASSERT_TRUE(merge.ok());
  // The merge must fail, or the index would not hold the conflict stages this test depends on.
  ASSERT_FALSE(merge->status.success());
  const std::optional<std::vector<std::string>> listing = git_ls_files(dir.path());
  ASSERT_TRUE(listing.has_value());
  ASSERT_GE(std::count(listing->begin(), listing->end(), "a.rs"), 2);
  EXPECT_EQ(hit_set(scan(GitStrategy::Auto)),
            (std::set<std::string>{"impl REQ-MAIN a.rs:2", "impl REQ-OTHER a.rs:4"}));
  EXPECT_EQ(scan(GitStrategy::Auto).tags.size(), 2u);
}

TEST_F(RepositoryScan, ListedPathsThatAreGoneOrNotFilesArePassedOverSilently) {
  for (const char *name : {"gone.rs", "kept.rs", "pipe.rs", "zero.rs"}) {
    dir.write(name, tagged("//", "REQ-1"));
  }
  git({"init", "-q"});
  git({"add", "."});
  std::filesystem::remove(dir.path() / "gone.rs");
  // A pipe without a writer and an endless device must neither hang the scan nor fill memory.
  std::filesystem::remove(dir.path() / "pipe.rs");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.rs").c_str(), 0600), 0);
  std::filesystem::remove(dir.path() / "zero.rs");
  dir.symlink("/dev/zero", "zero.rs");
  // The removed file, the FIFO and the link to /dev/zero yield no hit, hang or error under either
  // strategy.
  for (const GitStrategy strategy : {GitStrategy::Auto, GitStrategy::Off}) {
    const ScanResult result = scan(strategy);
    EXPECT_EQ(hits_of(result), (std::vector<std::string>{"impl REQ-1 kept.rs:1"}));
    EXPECT_TRUE(result.errors.empty());
  }
}

TEST_F(RepositoryScan, ListedPathTooLongOnceJoinedWithTheRootIsPassedOver) {
  // The system refuses a path of PATH_MAX bytes or more, so the file is not read by its joined
  // path, even though its path from the root alone is short enough.
  dir.write("a.rs", tagged("//", "REQ-A"));
  git({"init", "-q"});
  const std::string name(200, 'd');
  // With PATH_MAX at 4096, as on Linux, the 20 levels take 201 bytes each, 4020 in all. The file
  // name gets 4096 - 10 - 4020 - 3 = 63 bytes plus ".rs", so the listed path is 4086 bytes: short
  // enough alone, but too long once joined with the root, as the assertions below check.
  std::string file_name(PATH_MAX - 10 - 20 * (name.size() + 1) - 3, 'f');
  file_name += ".rs";
  // Each level is created and entered through a descriptor opened with O_PATH, so no call ever
  // passes the whole long path.
  std::vector<int> directories{::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  std::string listed;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(::mkdirat(directories.back(), name.c_str(), 0700), 0);
    directories.push_back(
        ::openat(directories.back(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(directories.back(), 0);
    listed += name + "/";
  }
  listed += file_name;
  ASSERT_LT(listed.size(), std::size_t{PATH_MAX});
  ASSERT_GE(dir.path().native().size() + 1 + listed.size(), std::size_t{PATH_MAX});
  const int file =
      ::openat(directories.back(), file_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  const std::string text = tagged("//", "REQ-LONG");
  ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(file);

  const std::optional<std::vector<std::string>> listing = git_ls_files(dir.path());
  ASSERT_TRUE(listing.has_value());
  // git does list the path, so it is the scan, not the listing, that passes it over, and with no
  // error.
  EXPECT_EQ(std::count(listing->begin(), listing->end(), listed), 1);
  const ScanResult result = scan(GitStrategy::Auto);
  EXPECT_EQ(hits_of(result), (std::vector<std::string>{"impl REQ-A a.rs:1"}));
  EXPECT_TRUE(result.errors.empty());

  // Paths this long are removed from their directories, as the system takes no longer ones.
  EXPECT_EQ(::unlinkat(directories.back(), file_name.c_str(), 0), 0);
  // Removal runs bottom-up: close each level's descriptor, then remove that level from its parent,
  // and finally close the fixture root's descriptor.
  for (std::size_t i = directories.size() - 1; i > 0; --i) {
    ::close(directories[i]);
    EXPECT_EQ(::unlinkat(directories[i - 1], name.c_str(), AT_REMOVEDIR), 0);
  }
  ::close(directories.front());
}

TEST_F(RepositoryScan, ListingKeepsTheRealBytesOfNames) {
  dir.write("ok.rs", "");
  dir.write("\xFF.rs", "");
  git({"init", "-q"});
  // The listing yields each name's raw bytes, with no escaping or replacement.
  const std::optional<std::vector<std::string>> listing = git_ls_files(dir.path());
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(std::set<std::string>(listing->begin(), listing->end()),
            (std::set<std::string>{"ok.rs", "\xFF.rs"}));
}

TEST_F(RepositoryScan, NamesThatAreNotUtf8AreReadByTheirRealBytesAndNeverMerge) {
  const std::string replacement = "\xEF\xBF\xBD";
  dir.write("src/a\xFF.rs", tagged("//", "REQ-A-FF"));
  dir.write("src/a\xFE.rs", tagged("//", "REQ-A-FE"));
  dir.write("src/caf\xE9.rs", tagged("//", "REQ-CAFE"));
  dir.write("d\xFF/x.rs", tagged("//", "REQ-DIR"));
  // A real name holding U+FFFD is read as itself; the name that merely reads like it is not.
  dir.write("src/b" + replacement + ".rs", tagged("//", "REQ-B-REAL"));
  dir.write("src/b\xFF.rs", tagged("//", "REQ-B-FF"));
  git({"init", "-q"});
  // Builds the expected error: the shown path, with U+FFFD for the bad byte, then the escaped real
  // name. Only the first character is taken as the stem, which fits the one-letter names used
  // here.
  const auto collision = [&](std::string_view escaped) {
    return "src/" + std::string(escaped.substr(0, 1)) + replacement + ".rs: name \"src/" +
           std::string(escaped) + ".rs\" is not valid UTF-8 and reads the same as another name";
  };
  for (const GitStrategy strategy : {GitStrategy::Off, GitStrategy::Auto}) {
    SCOPED_TRACE(strategy == GitStrategy::Off ? "walk" : "listing");
    // a\xFF and a\xFE both read as a, U+FFFD, .rs, and b\xFF reads like the real b name. Those
    // three give one error each and are not read. The real b name, caf\xE9.rs and the file under
    // d\xFF clash with nothing, so they are read under their shown names.
    const ScanResult result = scan(strategy, {"src", "."});
    EXPECT_EQ(hit_set(result), (std::set<std::string>{
                                   "impl REQ-CAFE src/caf" + replacement + ".rs:1",
                                   "impl REQ-DIR d" + replacement + "/x.rs:1",
                                   "impl REQ-B-REAL src/b" + replacement + ".rs:1",
                               }));
    EXPECT_EQ(result.tags.size(), 3u);
    std::vector<std::string> errors = errors_of(result);
    // Sorted because the test fixes no order among the errors.
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{collision("a\\xFE"), collision("a\\xFF"),
                                                collision("b\\xFF")}));
  }
}

TEST_F(RepositoryScan, FallsBackToTheWalkOutsideAWorkTree) {
  dir.write("a.rs", tagged("//", "REQ-A"));
  // Without git init there is no work tree, so the listing is absent and Auto walks instead.
  EXPECT_EQ(git_ls_files(dir.path()), std::nullopt);
  EXPECT_EQ(hits_of(scan(GitStrategy::Auto)), (std::vector<std::string>{"impl REQ-A a.rs:1"}));
  // A parent that ignores SIGCHLD hides git's exit status; its failure must still not pass for an
  // empty listing.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  // With SIGCHLD ignored, the system reaps git at once and its exit status cannot be waited for.
  // The scan must still treat the listing as failed and fall back to the walk.
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
  const std::vector<std::string> hits = hits_of(scan(GitStrategy::Auto));
  ::sigaction(SIGCHLD, &previous, nullptr);
  EXPECT_EQ(hits, (std::vector<std::string>{"impl REQ-A a.rs:1"}));
}

} // namespace
} // namespace varnel::scan
