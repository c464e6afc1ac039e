/*
 * Carries out rule outcomes on an index: appending symbols, adding scopes and marking lines.
 * start_symbol_index comes first, apply_rule_outcome follows for each matched node, and
 * finish_symbol_index comes last, setting the first code line and building the lookup. The walk
 * closes scopes by popping `open_scopes`.
 */
#include "symbols/symbol_walk.hpp"

#include <algorithm>
#include <utility>

#include "symbols/symbol_text.hpp"

namespace varnel::symbols {

namespace {

std::size_t innermost_scope(const WalkState &state) {
  return state.open_scopes.empty() ? no_entry : state.open_scopes.back();
}

} // namespace

void push_symbol(SymbolIndex &index, std::string_view name, LineSpan span,
                 SymbolCategory category) {
  index.symbols.push_back(
      Symbol{std::string(name), span.start_line, span.end_line, false, category, no_entry});
}

void open_scope(SymbolIndex &index, WalkState &state, std::string_view name) {
  // The parent is read before the push, so a scope never names itself as parent.
  index.scopes.push_back(Scope{std::string(name), innermost_scope(state)});
  state.open_scopes.push_back(index.scopes.size() - 1);
}

void push_qualified_symbol(SymbolIndex &index, WalkState &state, std::string_view name,
                           LineSpan span, SymbolCategory category) {
  // The qualifier is taken before the symbol's own scope opens, so its qualified name does not
  // repeat its name.
  index.symbols.push_back(Symbol{std::string(name), span.start_line, span.end_line, true, category,
                                 innermost_scope(state)});
  open_scope(index, state, name);
}

void mark_span_lines(SymbolIndex &index, WalkState &state, LineSpan span) {
  if (span.end_line < span.start_line) {
    return;
  }
  std::size_t from = span.start_line;
  if (span.start_line >= state.mark_start && span.start_line <= state.marked_through + 1) {
    from = std::max(from, state.marked_through + 1);
    state.marked_through = std::max(state.marked_through, span.end_line);
  } else {
    state.mark_start = span.start_line;
    state.marked_through = span.end_line;
  }
  // A span wholly inside the run, such as 5 to 9 above, marks nothing.
  if (from > span.end_line) {
    return;
  }
  // A span may reach past the lines the text has; the table grows with unmarked entries.
  if (index.line_marks.size() <= span.end_line) {
    index.line_marks.resize(span.end_line + 1);
  }
  for (std::size_t line = from; line <= span.end_line; ++line) {
    index.line_marks[line] |= marked_line_bit;
  }
}

bool apply_rule_outcome(RuleOutcome &&outcome, WalkState &state, SymbolIndex &index) {
  switch (outcome.action) {
  case RuleAction::Nothing:
    return false;
  case RuleAction::PlainSymbol:
    index.symbols.push_back(Symbol{std::move(outcome.name), outcome.span.start_line,
                                   outcome.span.end_line, false, outcome.category, no_entry});
    return false;
  case RuleAction::MarkLines:
    mark_span_lines(index, state, outcome.span);
    return false;
  case RuleAction::ScopedDefinition:
    // A symbol named apart from its scope stays unqualified, while the scope it opens takes
    // `outcome.name`.
    if (outcome.symbol_name) {
      index.symbols.push_back(Symbol{std::move(*outcome.symbol_name), outcome.span.start_line,
                                     outcome.span.end_line, true, outcome.category, no_entry});
      open_scope(index, state, outcome.name);
    } else {
      push_qualified_symbol(index, state, outcome.name, outcome.span, outcome.category);
    }
    return true;
  }
  return false;
}

SymbolIndex start_symbol_index(std::string_view text, bool has_error, std::string_view separator) {
  SymbolIndex index;
  index.has_error = has_error;
  index.separator = separator;
  index.line_count = mark_blank_lines(text, index.line_marks);
  return index;
}

void finish_symbol_index(SymbolIndex &index) {
  // Stays unset when every line is blank or marked, and for an empty text.
  for (std::size_t line = 1; line <= index.line_count; ++line) {
    if (!index.is_marked_line(line) && !index.is_blank_line(line)) {
      index.first_code_line = line;
      break;
    }
  }
  build_scope_lookup(index);
}

} // namespace varnel::symbols
