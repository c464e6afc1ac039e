#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "filetype/file_type.hpp"

namespace varnel::symbols {

// Which files have a language is the file-type table's choice; the index only reads it.
using filetype::SymbolLanguage;

// What kind of thing a symbol is.
enum class SymbolCategory { Callable = 0, Container = 1, Declaration = 2, Statement = 3 };

// Inclusive, 1-based range of lines.
struct LineSpan {
  std::size_t start_line = 0;
  std::size_t end_line = 0;

  friend bool operator==(const LineSpan &, const LineSpan &) = default;
};

// One definition or labelled block of a file; owns its name.
struct Symbol {
  std::string name;
  std::size_t start_line = 0;
  std::size_t end_line = 0;
  bool is_scope = false;
  SymbolCategory category = SymbolCategory::Statement;

  friend bool operator==(const Symbol &, const Symbol &) = default;
};

// Everything the enclosing-symbol lookup needs about one file; owns its data and keeps nothing of
// the parser, the tree or the text.
struct SymbolIndex {
  std::vector<Symbol> symbols;
  std::set<std::size_t> marked_lines;
  std::set<std::size_t> blank_lines;
  std::optional<std::size_t> first_code_line;
  bool has_error = false;

  // Returns the name of the scope symbol that contains `line` or directly follows it across only
  // blank or marked lines, borrowed from this index; none when no scope symbol qualifies.
  std::optional<std::string_view> enclosing_symbol(std::size_t line) const;
};

} // namespace varnel::symbols
