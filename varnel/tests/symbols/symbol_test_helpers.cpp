/*
 * Implements the symbol test helpers: converting an index to comparable rows and line-number sets,
 * and expectations that build an index and check it. expect_snippets and expect_stable_index also
 * rebuild the text with a walk over every node and require the same index. So every test that uses
 * them also checks that leaving out subtrees loses nothing.
 */
#include "symbols/symbol_test_helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "symbols/symbol_index.hpp"

namespace varnel::symbols::testing_support {

void PrintTo(const SymbolRow &symbol, std::ostream *out) {
  // The array is indexed by the category's enum value, so the names must stay in the order of
  // SymbolCategory's enumerators.
  static constexpr const char *category_names[] = {"Callable", "Container", "Declaration",
                                                   "Statement"};
  *out << "{\"" << symbol.name << "\", " << symbol.start_line << "-" << symbol.end_line << ", "
       << (symbol.is_scope ? "scope" : "plain") << ", "
       << category_names[static_cast<int>(symbol.category)] << "}";
}

SymbolRow scope(std::string_view name, std::size_t start, std::size_t end,
                SymbolCategory category) {
  return SymbolRow{std::string(name), start, end, true, category};
}

SymbolRow plain(std::string_view name, std::size_t start, std::size_t end,
                SymbolCategory category) {
  return SymbolRow{std::string(name), start, end, false, category};
}

std::vector<SymbolRow> symbol_rows(const SymbolIndex &index) {
  std::vector<SymbolRow> rows;
  for (const Symbol &symbol : index.symbols) {
    // Names come from qualified_name, so rows compare the full names the tests spell out, not each
    // symbol's own stored name.
    rows.push_back(SymbolRow{index.qualified_name(symbol), symbol.start_line, symbol.end_line,
                             symbol.is_scope, symbol.category});
  }
  return rows;
}

std::set<std::size_t> marked_line_numbers(const SymbolIndex &index) {
  std::set<std::size_t> lines;
  // Scans every position line_marks has room for, from 0, and asks the index's own predicate, so
  // the set matches what lookups see.
  for (std::size_t line = 0; line < index.line_marks.size(); ++line) {
    if (index.is_marked_line(line)) {
      lines.insert(line);
    }
  }
  return lines;
}

std::set<std::size_t> blank_line_numbers(const SymbolIndex &index) {
  std::set<std::size_t> lines;
  for (std::size_t line = 0; line < index.line_marks.size(); ++line) {
    if (index.is_blank_line(line)) {
      lines.insert(line);
    }
  }
  return lines;
}

void expect_snippets(SymbolLanguage language, const std::vector<SnippetCase> &cases) {
  for (const SnippetCase &c : cases) {
    SCOPED_TRACE(std::string(c.label));
    const std::optional<SymbolIndex> index = build_symbol_index(c.source, language);
    // A failed assertion returns from this function, so snippets after a case whose index fails to
    // build go unchecked.
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(symbol_rows(*index), c.symbols);
    EXPECT_EQ(marked_line_numbers(*index), c.marked_lines);
    expect_same_as_every_node_walk(*index, c.source, language);
  }
}

void expect_same_as_every_node_walk(const SymbolIndex &index, std::string_view text,
                                    SymbolLanguage language) {
  SymbolIndexWork work;
  const std::optional<SymbolIndex> full =
      build_symbol_index_visiting_every_node(text, language, work);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(index.symbols, full->symbols);
  EXPECT_EQ(index.scopes, full->scopes);
  EXPECT_EQ(index.line_marks, full->line_marks);
  EXPECT_EQ(index.line_count, full->line_count);
  EXPECT_EQ(index.first_code_line, full->first_code_line);
  EXPECT_EQ(index.has_error, full->has_error);
  for (std::size_t line = 0; line <= index.line_count + 2; ++line) {
    EXPECT_EQ(index.enclosing_symbol(line), full->enclosing_symbol(line)) << "line " << line;
  }
}

std::optional<SymbolIndex> expect_stable_index(std::string_view text, SymbolLanguage language) {
  std::optional<SymbolIndex> first = build_symbol_index(text, language);
  const std::optional<SymbolIndex> second = build_symbol_index(text, language);
  EXPECT_TRUE(first.has_value());
  EXPECT_TRUE(second.has_value());
  if (!first || !second) {
    return std::nullopt;
  }
  EXPECT_EQ(first->symbols, second->symbols);
  EXPECT_EQ(first->scopes, second->scopes);
  EXPECT_EQ(first->line_marks, second->line_marks);
  EXPECT_EQ(first->first_code_line, second->first_code_line);
  EXPECT_EQ(first->has_error, second->has_error);
  expect_same_as_every_node_walk(*first, text, language);

  const auto line_feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  // "a\nb" has one line feed plus an unterminated last line, giving 2 lines; "a\n" gives 1, and
  // empty text gives 0.
  const std::size_t line_count = line_feeds + (text.empty() || text.back() == '\n' ? 0 : 1);
  for (const Symbol &symbol : first->symbols) {
    // Only the first 80 characters of a name are printed, keeping failure messages short.
    EXPECT_GE(symbol.start_line, 1u) << symbol.name.substr(0, 80);
    EXPECT_LE(symbol.start_line, symbol.end_line) << symbol.name.substr(0, 80);
    // A node may end where the line after the final line feed begins.
    EXPECT_LE(symbol.end_line, line_count + 1) << symbol.name.substr(0, 80);
  }
  return first;
}

} // namespace varnel::symbols::testing_support
