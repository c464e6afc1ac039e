#include <cstdint>
#include <string_view>

#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

// The node kinds the rules tell apart; every other kind is `Other`.
enum class BashKind : std::uint8_t {
  Other,
  Function,
  VariableAssignment,
  // A command, pipeline or compound statement, labelled by its first line.
  Statement,
  Comment,
};

BashKind bash_kind_named(std::string_view kind) {
  if (kind == "function_definition") {
    return BashKind::Function;
  }
  if (kind == "variable_assignment") {
    return BashKind::VariableAssignment;
  }
  if (kind == "command" || kind == "pipeline" || kind == "if_statement" ||
      kind == "for_statement" || kind == "while_statement" || kind == "case_statement" ||
      kind == "redirected_statement") {
    return BashKind::Statement;
  }
  if (kind == "comment") {
    return BashKind::Comment;
  }
  return BashKind::Other;
}

} // namespace

RuleOutcome match_bash_rule(const TsNode &node, std::string_view text) {
  switch (kind_named_by<bash_kind_named>(node)) {
  case BashKind::Other:
    return no_symbol();
  case BashKind::Function: {
    const auto definition = named_definition(node, text);
    if (!definition) {
      return no_symbol();
    }
    return scoped_definition(definition->name, definition->span, SymbolCategory::Callable);
  }
  case BashKind::VariableAssignment: {
    const auto name = child_by_field(node, "name", text);
    if (!name) {
      return plain_symbol(block_label(node, text), node_line_span(node),
                          SymbolCategory::Declaration);
    }
    return plain_symbol(*name, node_line_span(node), SymbolCategory::Declaration);
  }
  case BashKind::Statement:
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  case BashKind::Comment:
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
