#include "symbols/symbol_records.hpp"

namespace varnel::symbols {

namespace {

// Comments, attributes and blank lines between a tag and the definition below it still tie the
// tag to that definition; a line of code does not.
bool only_blank_or_marked_between(const SymbolIndex &index, std::size_t line,
                                  std::size_t following_start) {
  for (std::size_t gap = line + 1; gap < following_start; ++gap) {
    if (!index.blank_lines.contains(gap) && !index.marked_lines.contains(gap)) {
      return false;
    }
  }
  return true;
}

} // namespace

std::optional<std::string_view> SymbolIndex::enclosing_symbol(std::size_t line) const {
  const Symbol *containing = nullptr;
  const Symbol *following = nullptr;
  for (const Symbol &symbol : symbols) {
    if (!symbol.is_scope) {
      continue;
    }
    // Pre-order puts the inner of two definitions that start on one line last: it wins the
    // containing tie (>=), while the outer one, first, wins the following tie (<).
    if (symbol.start_line <= line && line <= symbol.end_line) {
      if (containing == nullptr || symbol.start_line >= containing->start_line) {
        containing = &symbol;
      }
    } else if (symbol.start_line > line) {
      if (following == nullptr || symbol.start_line < following->start_line) {
        following = &symbol;
      }
    }
  }
  if (following != nullptr && !only_blank_or_marked_between(*this, line, following->start_line)) {
    following = nullptr;
  }
  const Symbol *chosen = containing;
  if (following != nullptr &&
      (containing == nullptr || following->start_line <= containing->end_line)) {
    chosen = following;
  }
  if (chosen == nullptr) {
    return std::nullopt;
  }
  return std::string_view(chosen->name);
}

} // namespace varnel::symbols
