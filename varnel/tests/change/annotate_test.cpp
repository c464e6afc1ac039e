/*
 * Tests annotate_enclosing_symbols, which reads each context file of a contract under a root
 * directory and gives each tag the name of the item around it. Each test writes files into a fresh
 * temporary directory, builds a contract whose tags carry preset values, annotates it and checks
 * what changed. A file that is read gets the resolution "syntactic" and recomputed symbols. A file
 * that is missing, unreadable, ambiguous or not handled, as notes.md shows, keeps its resolution
 * and symbols as they were.
 */
#include "change/annotate.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace varnel::change {
namespace {

namespace fs = std::filesystem;

// `root_` is initialized from `dir_`, which works only because `dir_` is declared first.
class AnnotateTest : public ::testing::Test {
protected:
  void write(std::string_view relative, std::string_view content) { dir_.write(relative, content); }

  varnel::testing::TempDir dir_;
  fs::path root_ = dir_.path();
};

// `previous` presets the enclosing symbol, so a test can tell a kept value from a recomputed one.
change::ContextTag tag(std::uint64_t line, std::optional<std::string> previous = std::nullopt) {
  return change::ContextTag{"REQ-A-001", "impl", line, std::move(previous)};
}

std::vector<std::optional<std::string>> enclosing_symbols(const change::ContextFile &file) {
  std::vector<std::optional<std::string>> symbols;
  for (const auto &t : file.tags) {
    symbols.push_back(t.enclosing_symbol);
  }
  return symbols;
}

TEST_F(AnnotateTest, IndexesReadableFilesAndLeavesTheOthersAsTheyWere) {
  write("src/lib.rs", "// [impl->REQ-A-001]\nfn first() {}\nconst C: u8 = 1;\n"
                      "// [impl->REQ-A-001]\n");
  // The byte \xff is not valid UTF-8, so this file is expected to stay untouched.
  write("bad.py", "def f():\n    pass # \xff\n");
  write("notes.md", "# [impl->REQ-A-001]\n");
  write("empty.py", "");
  // The unclosed parameter list before the tag must not stop `good` from being found.
  write("broken.rs", "fn broken( {\n// [impl->REQ-A-001]\nfn good() {}\n");
  std::string deep;
  for (std::size_t i = 0; i < 200; ++i) {
    deep += std::string(i, ' ') + "k:\n";
  }
  write("deep.yml", deep);

  change::ChangeCompile contract;
  // Each entry is path, preset resolution and tags.
  contract.context_files = {
      {"src/lib.rs", std::nullopt, {tag(1), tag(4, "stale")}},
      {"missing.rs", "earlier", {tag(1, "kept")}},
      {"bad.py", std::nullopt, {tag(1, "kept")}},
      {"notes.md", "earlier", {tag(1, "kept")}},
      {"empty.py", std::nullopt, {tag(1, "stale")}},
      {"broken.rs", std::nullopt, {tag(2)}},
      {"deep.yml", std::nullopt, {tag(200)}},
  };

  annotate_enclosing_symbols(contract, root_);

  const auto &files = contract.context_files;
  EXPECT_EQ(files[0].resolution, "syntactic");
  EXPECT_EQ(enclosing_symbols(files[0]),
            (std::vector<std::optional<std::string>>{"first", std::nullopt}));
  EXPECT_EQ(files[1].resolution, "earlier");
  EXPECT_EQ(enclosing_symbols(files[1]), (std::vector<std::optional<std::string>>{"kept"}));
  EXPECT_EQ(files[2].resolution, std::nullopt);
  EXPECT_EQ(enclosing_symbols(files[2]), (std::vector<std::optional<std::string>>{"kept"}));
  EXPECT_EQ(files[3].resolution, "earlier");
  EXPECT_EQ(enclosing_symbols(files[3]), (std::vector<std::optional<std::string>>{"kept"}));
  // An empty file is still read: the resolution is set and the stale symbol cleared.
  EXPECT_EQ(files[4].resolution, "syntactic");
  EXPECT_EQ(enclosing_symbols(files[4]), (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_EQ(files[5].resolution, "syntactic");
  EXPECT_EQ(enclosing_symbols(files[5]), (std::vector<std::optional<std::string>>{"good"}));
  EXPECT_EQ(files[6].resolution, "syntactic");
  std::string innermost_key = "k";
  for (std::size_t i = 1; i < 200; ++i) {
    innermost_key += ".k";
  }
  EXPECT_EQ(enclosing_symbols(files[6]), (std::vector<std::optional<std::string>>{innermost_key}));
}

TEST_F(AnnotateTest, AnnotatingAgainRecomputesFromTheCurrentFile) {
  write("a.py", "# tag\ndef f():\n    pass\n");
  change::ChangeCompile contract;
  contract.context_files = {{"a.py", std::nullopt, {tag(1)}}};

  annotate_enclosing_symbols(contract, root_);
  EXPECT_EQ(contract.context_files[0].tags[0].enclosing_symbol, "f");

  write("a.py", "# tag\nx = 1\ndef g():\n    pass\n");
  annotate_enclosing_symbols(contract, root_);
  EXPECT_EQ(contract.context_files[0].tags[0].enclosing_symbol, std::nullopt);
  EXPECT_EQ(contract.context_files[0].resolution, "syntactic");
}

TEST_F(AnnotateTest, FilesAreReadByTheRealNameBehindTheirShownPath) {
  // `replacement` stands for each byte a shown path cannot hold, so several real names can read
  // the same.
  const std::string replacement = "\xEF\xBF\xBD";
  write("src/caf\xE9.rs", "fn cafe() {\n    // tag\n}\n");
  write("src/a\xFF.rs", "fn a_ff() {\n    // tag\n}\n");
  write("src/a\xFE.rs", "fn a_fe() {\n    // tag\n}\n");
  write("src/b" + replacement + ".rs", "fn b_real() {\n    // tag\n}\n");
  write("src/b\xFF.rs", "fn b_ff() {\n    // tag\n}\n");
  // Pipes and endless devices must neither hang the annotation nor fill memory.
  write("src/pipe.rs", "");
  fs::remove(root_ / "src/pipe.rs");
  // No writer ever opens this pipe, so a blocking read of it would never return.
  ASSERT_EQ(::mkfifo((root_ / "src/pipe.rs").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "src/zero.rs");

  struct Case {
    std::string path;
    std::optional<std::string> resolution;
    std::optional<std::string> symbol;
  };
  // A shown name equal to a real name wins over one that only reads the same (b); two candidates
  // and no exact match (a) leave the file unread.
  const std::vector<Case> cases = {
      {"src/caf" + replacement + ".rs", "syntactic", "cafe"},
      // Two names read the same: neither file may be taken for the other.
      {"src/a" + replacement + ".rs", std::nullopt, "kept"},
      {"src/b" + replacement + ".rs", "syntactic", "b_real"},
      {"src/pipe.rs", std::nullopt, "kept"},
      {"src/zero.rs", std::nullopt, "kept"},
  };
  change::ChangeCompile contract;
  for (const Case &c : cases) {
    contract.context_files.push_back({c.path, std::nullopt, {tag(2, "kept")}});
  }

  annotate_enclosing_symbols(contract, root_);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(contract.context_files[i].resolution, cases[i].resolution);
    EXPECT_EQ(contract.context_files[i].tags[0].enclosing_symbol, cases[i].symbol);
  }
}

} // namespace
} // namespace varnel::change
