#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/symbol_records.hpp"

namespace varnel::symbols {
namespace testing_support {

// A symbol as a reader sees it: with its qualified name.
struct SymbolRow {
  std::string name;
  std::size_t start_line = 0;
  std::size_t end_line = 0;
  bool is_scope = false;
  SymbolCategory category = SymbolCategory::Statement;

  friend bool operator==(const SymbolRow &, const SymbolRow &) = default;
};

// Prints a symbol row as one readable row in failure messages.
void PrintTo(const SymbolRow &symbol, std::ostream *out);

// One source snippet with every symbol and marked line its index must hold.
struct SnippetCase {
  std::string_view label;
  std::string_view source;
  std::vector<SymbolRow> symbols;
  std::set<std::size_t> marked_lines;
};

// Returns a scope symbol, as a scoped definition appends it.
SymbolRow scope(std::string_view name, std::size_t start, std::size_t end, SymbolCategory category);

// Returns a non-scope symbol, as a plain-symbol rule appends it.
SymbolRow plain(std::string_view name, std::size_t start, std::size_t end, SymbolCategory category);

// Returns the index's symbols in order, each with its qualified name.
std::vector<SymbolRow> symbol_rows(const SymbolIndex &index);

// Returns the numbers of the index's marked lines.
std::set<std::size_t> marked_line_numbers(const SymbolIndex &index);

// Returns the numbers of the index's blank lines.
std::set<std::size_t> blank_line_numbers(const SymbolIndex &index);

// Indexes each snippet with `language` and expects exactly its symbols and marked lines.
void expect_snippets(SymbolLanguage language, const std::vector<SnippetCase> &cases);

// Expects `index`, built from `text`, to equal the index of a walk that visits every node of the
// syntax tree instead of leaving out the subtrees that cannot hold a symbol.
void expect_same_as_every_node_walk(const SymbolIndex &index, std::string_view text,
                                    SymbolLanguage language);

// Indexes `text` twice and expects an index that is the same both times and whose symbols all lie
// within the text's lines; returns the first, or none after a failed expectation.
std::optional<SymbolIndex> expect_stable_index(std::string_view text, SymbolLanguage language);

} // namespace testing_support
} // namespace varnel::symbols
