/*
 * Turns Bash tree-sitter nodes into symbols. The kind table sorts node kinds into the few cases
 * the rule tells apart, and `bash_kind_class` gives the walk that same sorting by kind name.
 * `match_bash_rule` then picks one outcome per node. Function definitions become scoped callables
 * that qualify what they hold; assignments and statements become plain symbols named by their
 * variable or first line; comments only mark their lines.
 */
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

// A kind missing from this table falls to Other and gives no symbol. The many statement kinds
// share one label rule.
constexpr KindName<BashKind> bash_kinds[] = {
    {"function_definition", BashKind::Function},
    {"variable_assignment", BashKind::VariableAssignment},
    {"command", BashKind::Statement},
    {"pipeline", BashKind::Statement},
    {"if_statement", BashKind::Statement},
    {"for_statement", BashKind::Statement},
    {"while_statement", BashKind::Statement},
    {"case_statement", BashKind::Statement},
    {"redirected_statement", BashKind::Statement},
    {"comment", BashKind::Comment},
};

} // namespace

std::uint8_t bash_kind_class(std::string_view kind) { return class_named_by<bash_kinds>(kind); }

RuleOutcome match_bash_rule(const TsNode &node, std::string_view text) {
  switch (kind_named_by<bash_kinds>(node)) {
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
    // An assignment with no "name" field is still kept, labelled by its first line instead of
    // dropped.
    if (!name) {
      return plain_symbol(block_label(node, text), node_line_span(node),
                          SymbolCategory::Declaration);
    }
    return plain_symbol(*name, node_line_span(node), SymbolCategory::Declaration);
  }
  case BashKind::Statement:
    // No top-level check is made, so a command nested inside a function or loop is labelled as
    // well.
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  case BashKind::Comment:
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
