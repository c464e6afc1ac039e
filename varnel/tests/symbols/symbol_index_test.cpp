#include "symbols/symbol_index.hpp"
#include "symbols/symbol_test_helpers.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel::symbols {
namespace {

struct LineCase {
  std::string_view label;
  std::string_view source;
  std::set<std::size_t> blank_lines;
  std::optional<std::size_t> first_code_line;
};

TEST(BuildSymbolIndex, BlankLinesAndFirstCodeLine) {
  const std::vector<LineCase> cases = {
      {"empty text has no lines", "", {}, std::nullopt},
      {"final line feed starts no further line", "\n\n", {1, 2}, std::nullopt},
      {"last line without a line feed counts", "x = 1\n\ny = 2", {2}, 1},
      {"carriage returns and white space are blank", "\r\n \t\r\nx = 1\r\n", {1, 2}, 3},
      {"Unicode white space is blank", "\u00a0\u3000\u2028\n\u0085\nx = 1\n", {1, 2}, 3},
      {"comment lines are skipped for the first code line", "# one\n\n# two\nx = 1\n", {2}, 4},
      {"only comments and blanks", "# one\n   \n", {2}, std::nullopt},
      {"a non-breaking space is not code, a letter is", "\u00a0x\n", {}, 1},
      {"any white space after an indent is blank", " \t\u00a0\v\f\r\n  \u3000x\n", {1}, 2},
      {"control characters and letters outside ASCII are not blank", "\x01\n\x7f\n\u00e9\n", {}, 1},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(std::string(c.label));
    const std::optional<SymbolIndex> index = build_symbol_index(c.source, SymbolLanguage::Python);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(testing_support::blank_line_numbers(*index), c.blank_lines);
    EXPECT_EQ(index->first_code_line, c.first_code_line);
  }
}

TEST(BuildSymbolIndex, EmptyFileHasNoSymbols) {
  const std::optional<SymbolIndex> index = build_symbol_index("", SymbolLanguage::Rust);
  ASSERT_TRUE(index.has_value());
  EXPECT_TRUE(index->symbols.empty());
  EXPECT_TRUE(testing_support::marked_line_numbers(*index).empty());
  EXPECT_FALSE(index->has_error);
}

TEST(BuildSymbolIndex, SyntaxErrorsStillGiveAnIndex) {
  const std::optional<SymbolIndex> index =
      build_symbol_index("fn broken( {\n\nfn good() {}\n", SymbolLanguage::Rust);
  ASSERT_TRUE(index.has_value());
  EXPECT_TRUE(index->has_error);
  EXPECT_EQ(index->enclosing_symbol(3), "good");
}

TEST(BuildSymbolIndex, DeeplyNestedTextDoesNotExhaustTheStack) {
  // Closing brackets end the nested nodes; unary operators nest in their last child, so the
  // innermost node is the last one left holding its whole line of ancestors.
  for (const auto &[open, close] : {std::pair<char, std::string_view>{'[', "]"}, {'-', ""}}) {
    SCOPED_TRACE(std::string(1, open));
    std::string source = "x = ";
    source.append(100000, open);
    source += "1";
    for (std::size_t i = 0; i < 100000; ++i) {
      source += close;
    }
    source += "\ndef f():\n    pass\n";
    const std::optional<SymbolIndex> index = build_symbol_index(source, SymbolLanguage::Python);
    ASSERT_TRUE(index.has_value());
    EXPECT_FALSE(index->has_error);
    EXPECT_EQ(index->enclosing_symbol(2), "f");
  }
}

// The position tests ask for a node's ancestors; asking tree-sitter for each parent searches down
// from the root, which made this nesting take tens of seconds. The walk visits each node once.
TEST(BuildSymbolIndex, DeepNestingCostsLinearWork) {
  constexpr std::size_t depth = 20000;
  std::string source = "x = ";
  for (std::size_t i = 0; i < depth; ++i) {
    source += "f(";
  }
  source.append(depth, ')');
  source += "\ndef g():\n    pass\n";

  SymbolIndexWork work;
  const std::optional<SymbolIndex> index = build_symbol_index(source, SymbolLanguage::Python, work);

  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->symbols.size(), 2u);
  EXPECT_EQ(index->enclosing_symbol(2), "g");
  // Each level holds a call, its name, its argument list and two brackets.
  EXPECT_GE(work.nodes_visited, 5 * depth);
  EXPECT_LE(work.nodes_visited, 5 * depth + 20);
  EXPECT_FALSE(work.parse_abandoned);
}

// The TSX grammar's error recovery on this short text runs for many minutes; a parse that needs
// far more work than any real file is abandoned once it has used its allowance of progress
// reports, and the file gets no index.
TEST(BuildSymbolIndex, GivesUpOnTextTheParserCannotFinishInReasonableWork) {
  constexpr std::string_view text = "[/ /<T><T>|$\u2028:y#";
  SymbolIndexWork work;
  EXPECT_EQ(build_symbol_index(text, SymbolLanguage::Tsx, work), std::nullopt);
  EXPECT_TRUE(work.parse_abandoned);
  EXPECT_EQ(work.parse_progress_reports, 256 + text.size() / 4);
  EXPECT_EQ(work.nodes_visited, 0u);

  SymbolIndexWork typescript_work;
  EXPECT_TRUE(build_symbol_index(text, SymbolLanguage::TypeScript, typescript_work).has_value());
  EXPECT_FALSE(typescript_work.parse_abandoned);
  EXPECT_LT(typescript_work.parse_progress_reports, 256 + text.size() / 4);
}

// tree-sitter's tree grows with the parse's work whatever the text's shape, so a long text gets no
// more than a fixed ceiling of work, however much its length would allow; below the ceiling the
// same text is indexed.
TEST(BuildSymbolIndex, GivesUpOnceALongTextHasUsedTheMostWorkAnyTextGets) {
  std::string text;
  for (std::size_t i = 0; i < 40000; ++i) {
    text += "/**/";
  }
  text += "\nfn f() {}\n";
  constexpr std::uint64_t ceiling = 500;
  ASSERT_LT(ceiling, 256 + text.size() / 4);

  SymbolIndexWork capped;
  EXPECT_EQ(build_symbol_index(text, SymbolLanguage::Rust, capped, ceiling), std::nullopt);
  EXPECT_TRUE(capped.parse_abandoned);
  EXPECT_EQ(capped.parse_progress_reports, ceiling);
  EXPECT_EQ(capped.nodes_visited, 0u);

  SymbolIndexWork whole;
  const std::optional<SymbolIndex> index = build_symbol_index(text, SymbolLanguage::Rust, whole);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->enclosing_symbol(2), "f");
  EXPECT_FALSE(whole.parse_abandoned);
  EXPECT_GT(whole.parse_progress_reports, ceiling);
}

} // namespace
} // namespace varnel::symbols
