#include <algorithm>

#include "symbols/symbol_records.hpp"

namespace varnel::symbols {

namespace {

constexpr std::uint8_t quiet_line_bits = blank_line_bit | marked_line_bit;

// Comments, attributes and blank lines between a tag and the definition below it still tie the
// tag to that definition; a line of code does not. One sweep up the lines finds, for each scope
// symbol, the last line of code above it.
void set_last_code_lines(const std::vector<std::uint8_t> &line_marks,
                         std::vector<ScopeLookup::Following> &following) {
  std::size_t scanned = 0;
  std::size_t last_code = 0;
  for (ScopeLookup::Following &entry : following) {
    const std::size_t limit = entry.start_line == 0 ? 0 : entry.start_line - 1;
    while (scanned < limit) {
      if (scanned + 1 >= line_marks.size()) {
        // Lines past the end are neither blank nor marked.
        last_code = limit;
        scanned = limit;
        break;
      }
      ++scanned;
      if ((line_marks[scanned] & quiet_line_bits) == 0) {
        last_code = scanned;
      }
    }
    entry.last_code_line = last_code;
  }
}

// Sweeps the lines where some scope symbol starts or has just ended. The open symbols form a
// stack ordered by (start line, position): one pushed later never ranks lower, so the top that
// has not ended is the containing candidate, and an ended one below it is dropped once it
// surfaces.
std::vector<ScopeLookup::Containing>
containing_runs(const std::vector<Symbol> &symbols,
                const std::vector<ScopeLookup::Following> &by_start) {
  std::vector<std::size_t> ends;
  ends.reserve(by_start.size());
  for (const ScopeLookup::Following &entry : by_start) {
    const std::size_t end = symbols[entry.symbol].end_line;
    if (end != std::numeric_limits<std::size_t>::max()) {
      ends.push_back(end + 1);
    }
  }
  std::sort(ends.begin(), ends.end());

  std::vector<ScopeLookup::Containing> runs;
  std::vector<std::size_t> open;
  std::size_t next_start = 0;
  std::size_t next_end = 0;
  while (next_start < by_start.size() || next_end < ends.size()) {
    std::size_t line = next_start < by_start.size() ? by_start[next_start].start_line
                                                    : std::numeric_limits<std::size_t>::max();
    if (next_end < ends.size()) {
      line = std::min(line, ends[next_end]);
    }
    while (next_end < ends.size() && ends[next_end] == line) {
      ++next_end;
    }
    while (next_start < by_start.size() && by_start[next_start].start_line == line) {
      open.push_back(by_start[next_start].symbol);
      ++next_start;
    }
    while (!open.empty() && symbols[open.back()].end_line < line) {
      open.pop_back();
    }
    const std::size_t top = open.empty() ? no_entry : open.back();
    if (runs.empty() ? top != no_entry : runs.back().symbol != top) {
      runs.push_back(ScopeLookup::Containing{line, top});
    }
  }
  return runs;
}

} // namespace

void build_scope_lookup(SymbolIndex &index) {
  ScopeLookup lookup;
  for (std::size_t i = 0; i < index.symbols.size(); ++i) {
    if (index.symbols[i].is_scope) {
      lookup.following.push_back(ScopeLookup::Following{index.symbols[i].start_line, i, 0});
    }
  }
  // Stable, so that of two that start on one line the earlier in the list stays first.
  std::stable_sort(lookup.following.begin(), lookup.following.end(),
                   [](const ScopeLookup::Following &a, const ScopeLookup::Following &b) {
                     return a.start_line < b.start_line;
                   });
  set_last_code_lines(index.line_marks, lookup.following);
  lookup.containing = containing_runs(index.symbols, lookup.following);
  index.lookup = std::move(lookup);
}

std::string SymbolIndex::qualified_name(const Symbol &symbol) const {
  std::size_t size = symbol.name.size();
  for (std::size_t scope = symbol.qualifier; scope != no_entry; scope = scopes[scope].parent) {
    size += scopes[scope].name.size() + separator.size();
  }
  std::string qualified(size, '\0');
  std::size_t end = size - symbol.name.size();
  qualified.replace(end, symbol.name.size(), symbol.name);
  for (std::size_t scope = symbol.qualifier; scope != no_entry; scope = scopes[scope].parent) {
    end -= separator.size();
    qualified.replace(end, separator.size(), separator);
    end -= scopes[scope].name.size();
    qualified.replace(end, scopes[scope].name.size(), scopes[scope].name);
  }
  return qualified;
}

std::optional<std::size_t> SymbolIndex::enclosing_scope(std::size_t line) const {
  // Of the scope symbols that contain the line, the one that starts last; of several that start
  // on one line, the last in pre-order, which is the inner one.
  const auto run = std::upper_bound(lookup.containing.begin(), lookup.containing.end(), line,
                                    [](std::size_t value, const ScopeLookup::Containing &entry) {
                                      return value < entry.first_line;
                                    });
  const std::size_t containing =
      run == lookup.containing.begin() ? no_entry : std::prev(run)->symbol;
  // Of the scope symbols below the line, the one that starts first; of several that start on one
  // line, the first in pre-order, which is the outer one.
  const auto next = std::upper_bound(lookup.following.begin(), lookup.following.end(), line,
                                     [](std::size_t value, const ScopeLookup::Following &entry) {
                                       return value < entry.start_line;
                                     });
  std::size_t following = no_entry;
  if (next != lookup.following.end() && next->last_code_line <= line) {
    following = next->symbol;
  }
  if (following != no_entry &&
      (containing == no_entry || symbols[following].start_line <= symbols[containing].end_line)) {
    return following;
  }
  if (containing != no_entry) {
    return containing;
  }
  return std::nullopt;
}

std::optional<std::string> SymbolIndex::enclosing_symbol(std::size_t line) const {
  const std::optional<std::size_t> scope = enclosing_scope(line);
  if (!scope) {
    return std::nullopt;
  }
  return qualified_name(symbols[*scope]);
}

} // namespace varnel::symbols
