/*
 * Runs annotate_enclosing_symbols on a ChangeCompile whose context files point into a temporary
 * directory. Each tag carries a line and an optional enclosing symbol from before. A file that is
 * read and parsed gets resolution "syntactic" and freshly computed symbols. A file that is
 * missing, not valid UTF-8, markdown, or nested too deeply keeps its earlier resolution and
 * symbols. Annotating a second time reads the file again.
 */
#include "symbols/annotate.hpp"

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

namespace varnel::symbols {
namespace {

namespace fs = std::filesystem;

class AnnotateTest : public ::testing::Test {
protected:
  void write(std::string_view relative, std::string_view content) { dir_.write(relative, content); }

  varnel::testing::TempDir dir_;
  // Initialised after dir_, which is declared first, so path() is read from a directory that
  // already exists.
  fs::path root_ = dir_.path();
};

// The fourth field is the enclosing symbol set before annotation, so the test can see whether it
// is replaced or kept.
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
  write("bad.py", "def f():\n    pass # \xff\n");
  write("notes.md", "# [impl->REQ-A-001]\n");
  write("empty.py", "");
  write("broken.rs", "fn broken( {\n// [impl->REQ-A-001]\nfn good() {}\n");
  // Three hundred lines, each indented one space deeper than the last, give a YAML mapping nested
  // 300 levels deep.
  std::string too_deep;
  for (std::size_t i = 0; i < 300; ++i) {
    too_deep += std::string(i, ' ') + "k:\n";
  }
  write("deep.yml", too_deep);

  change::ChangeCompile contract;
  contract.context_files = {
      {"src/lib.rs", std::nullopt, {tag(1), tag(4, "stale")}},
      {"missing.rs", "earlier", {tag(1, "kept")}},
      {"bad.py", std::nullopt, {tag(1, "kept")}},
      {"notes.md", "earlier", {tag(1, "kept")}},
      {"empty.py", std::nullopt, {tag(1, "stale")}},
      {"broken.rs", std::nullopt, {tag(2)}},
      {"deep.yml", std::nullopt, {tag(1, "kept")}},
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
  EXPECT_EQ(files[4].resolution, "syntactic");
  EXPECT_EQ(enclosing_symbols(files[4]), (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_EQ(files[5].resolution, "syntactic");
  EXPECT_EQ(enclosing_symbols(files[5]), (std::vector<std::optional<std::string>>{"good"}));
  EXPECT_EQ(files[6].resolution, std::nullopt);
  EXPECT_EQ(enclosing_symbols(files[6]), (std::vector<std::optional<std::string>>{"kept"}));
}

TEST_F(AnnotateTest, AnnotatingAgainRecomputesFromTheCurrentFile) {
  write("a.py", "# tag\ndef f():\n    pass\n");
  change::ChangeCompile contract;
  contract.context_files = {{"a.py", std::nullopt, {tag(1)}}};

  annotate_enclosing_symbols(contract, root_);
  EXPECT_EQ(contract.context_files[0].tags[0].enclosing_symbol, "f");

  // With a statement now between the tag and def g, the earlier "f" is not carried over and no
  // symbol is found.
  write("a.py", "# tag\nx = 1\ndef g():\n    pass\n");
  annotate_enclosing_symbols(contract, root_);
  EXPECT_EQ(contract.context_files[0].tags[0].enclosing_symbol, std::nullopt);
  EXPECT_EQ(contract.context_files[0].resolution, "syntactic");
}

} // namespace
} // namespace varnel::symbols
