#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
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

// Marks the absence of a position in `SymbolIndex::scopes` or `SymbolIndex::symbols`.
inline constexpr std::size_t no_entry = std::numeric_limits<std::size_t>::max();

// One definition or labelled block of a file; owns its name.
struct Symbol {
  // The symbol's own name: a plain name, a label, or the unqualified name of a scope.
  std::string name;
  std::size_t start_line = 0;
  std::size_t end_line = 0;
  bool is_scope = false;
  SymbolCategory category = SymbolCategory::Statement;
  // The innermost scope that qualifies `name`, a position in `SymbolIndex::scopes`; `no_entry`
  // when the name stands alone.
  std::size_t qualifier = no_entry;

  friend bool operator==(const Symbol &, const Symbol &) = default;
};

// One name pushed by a scope: every scope within it is qualified by it. Keeping the parent instead
// of the whole path keeps deep nesting linear in memory.
struct Scope {
  std::string name;
  // The enclosing scope, a position in `SymbolIndex::scopes`; `no_entry` at file level.
  std::size_t parent = no_entry;

  friend bool operator==(const Scope &, const Scope &) = default;
};

// What a line holds, as bits of `SymbolIndex::line_marks`.
inline constexpr std::uint8_t blank_line_bit = 1;
inline constexpr std::uint8_t marked_line_bit = 2;

// The tables that answer the enclosing-symbol lookup in logarithmic time; derived from the
// symbols and line marks once the walk is done.
struct ScopeLookup {
  // A scope symbol as a following candidate.
  struct Following {
    std::size_t start_line = 0;
    std::size_t symbol = 0;
    // The last line above `start_line` that is neither blank nor marked; 0 when there is none.
    std::size_t last_code_line = 0;
  };
  // A run of lines with one containing candidate.
  struct Containing {
    std::size_t first_line = 0;
    std::size_t symbol = no_entry;
  };
  // Ordered by start line; of scope symbols that start on one line, the earlier in `symbols`
  // first.
  std::vector<Following> following;
  // Ordered by first line; each run lasts until the next one starts.
  std::vector<Containing> containing;
};

// Everything the enclosing-symbol lookup needs about one file; owns its data and keeps nothing of
// the parser, the tree or the text.
struct SymbolIndex {
  // In pre-order of the syntax tree: a node's symbol before its descendants', siblings in order.
  std::vector<Symbol> symbols;
  std::vector<Scope> scopes;
  // Joins qualified names; a static text.
  std::string_view separator;
  // Per 1-based line number, `blank_line_bit` and `marked_line_bit`; lines past the end are
  // neither.
  std::vector<std::uint8_t> line_marks;
  // The number of lines of the text.
  std::size_t line_count = 0;
  std::optional<std::size_t> first_code_line;
  bool has_error = false;
  ScopeLookup lookup;

  bool is_blank_line(std::size_t line) const { return has_line_mark(line, blank_line_bit); }
  bool is_marked_line(std::size_t line) const { return has_line_mark(line, marked_line_bit); }

  // Returns the symbol's name qualified by its enclosing scopes, joined by `separator`.
  std::string qualified_name(const Symbol &symbol) const;

  // Returns the position in `symbols` of the scope symbol that contains `line` or directly follows
  // it across only blank or marked lines; none when no scope symbol qualifies.
  std::optional<std::size_t> enclosing_scope(std::size_t line) const;

  // Returns the qualified name of `enclosing_scope(line)`; none when there is none.
  std::optional<std::string> enclosing_symbol(std::size_t line) const;

private:
  bool has_line_mark(std::size_t line, std::uint8_t bit) const {
    return line < line_marks.size() && (line_marks[line] & bit) != 0;
  }
};

// The work one index build took, counted so that its cost can be watched without a clock.
struct SymbolIndexWork {
  // tree-sitter's progress reports, one per hundred parse steps; none for CMake.
  std::uint64_t parse_progress_reports = 0;
  // Whether the parse was abandoned for outrunning its allowance of reports.
  bool parse_abandoned = false;
  // Syntax nodes the symbol walk visited: the nodes it did not leave out with their subtree,
  // whether their kind needed matching against the language's rules or not.
  std::uint64_t nodes_visited = 0;
  // Ancestors whose kind the rules compared while asking whether a node stands inside another.
  std::uint64_t ancestor_kind_checks = 0;
};

// Builds `index.lookup` from its symbols and line marks; call once the walk is done.
void build_scope_lookup(SymbolIndex &index);

} // namespace varnel::symbols
