#include "symbols/symbol_walk.hpp"

#include <utility>

#include "symbols/symbol_text.hpp"

namespace varnel::symbols {

void push_symbol(SymbolIndex &index, std::string_view name, LineSpan span,
                 SymbolCategory category) {
  index.symbols.push_back(
      Symbol{std::string(name), span.start_line, span.end_line, false, category});
}

void push_qualified_symbol(SymbolIndex &index, ScopeStack &scope_stack, std::string_view separator,
                           std::string_view name, LineSpan span, SymbolCategory category) {
  std::string qualified;
  for (const std::string &scope : scope_stack) {
    qualified += scope;
    qualified += separator;
  }
  qualified += name;
  index.symbols.push_back(
      Symbol{std::move(qualified), span.start_line, span.end_line, true, category});
  scope_stack.emplace_back(name);
}

void mark_span_lines(SymbolIndex &index, LineSpan span) {
  for (std::size_t line = span.start_line; line <= span.end_line; ++line) {
    index.marked_lines.insert(line);
  }
}

bool apply_rule_outcome(RuleOutcome &&outcome, std::string_view separator, ScopeStack &scope_stack,
                        SymbolIndex &index) {
  switch (outcome.action) {
  case RuleAction::Nothing:
    return false;
  case RuleAction::PlainSymbol:
    push_symbol(index, outcome.name, outcome.span, outcome.category);
    return false;
  case RuleAction::MarkLines:
    mark_span_lines(index, outcome.span);
    return false;
  case RuleAction::ScopedDefinition:
    if (outcome.symbol_name) {
      index.symbols.push_back(Symbol{std::move(*outcome.symbol_name), outcome.span.start_line,
                                     outcome.span.end_line, true, outcome.category});
      scope_stack.push_back(std::move(outcome.name));
    } else {
      push_qualified_symbol(index, scope_stack, separator, outcome.name, outcome.span,
                            outcome.category);
    }
    return true;
  }
  return false;
}

SymbolIndex start_symbol_index(std::string_view text, bool has_error) {
  SymbolIndex index;
  index.has_error = has_error;
  insert_blank_lines(text, index.blank_lines);
  return index;
}

void finish_symbol_index(std::string_view text, SymbolIndex &index) {
  const std::size_t line_count = count_lines(text);
  for (std::size_t line = 1; line <= line_count; ++line) {
    if (!index.marked_lines.contains(line) && !index.blank_lines.contains(line)) {
      index.first_code_line = line;
      return;
    }
  }
}

} // namespace varnel::symbols
