#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "symbols/symbol_records.hpp"

namespace varnel::symbols {

// Prints a symbol as one readable row in failure messages.
void PrintTo(const Symbol &symbol, std::ostream *out);

namespace testing_support {

// One source snippet with every symbol and marked line its index must hold.
struct SnippetCase {
  std::string_view label;
  std::string_view source;
  std::vector<Symbol> symbols;
  std::set<std::size_t> marked_lines;
};

// Returns a scope symbol, as a scoped definition appends it.
Symbol scope(std::string_view name, std::size_t start, std::size_t end, SymbolCategory category);

// Returns a non-scope symbol, as a plain-symbol rule appends it.
Symbol plain(std::string_view name, std::size_t start, std::size_t end, SymbolCategory category);

// Indexes each snippet with `language` and expects exactly its symbols and marked lines.
void expect_snippets(SymbolLanguage language, const std::vector<SnippetCase> &cases);

// Indexes `text` twice and expects an index that is the same both times and whose symbols all lie
// within the text's lines; returns the first, or none after a failed expectation.
std::optional<SymbolIndex> expect_stable_index(std::string_view text, SymbolLanguage language);

} // namespace testing_support
} // namespace varnel::symbols
