#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

bool is_statement(std::string_view kind) {
  return kind == "command" || kind == "pipeline" || kind == "if_statement" ||
         kind == "for_statement" || kind == "while_statement" || kind == "case_statement" ||
         kind == "redirected_statement";
}

} // namespace

RuleOutcome match_bash_rule(const TsNode &node, std::string_view text) {
  const std::string_view kind = node.kind();
  if (kind == "function_definition") {
    const auto definition = named_definition(node, text);
    if (!definition) {
      return no_symbol();
    }
    return scoped_definition(definition->name, definition->span, SymbolCategory::Callable);
  }
  if (kind == "variable_assignment") {
    const auto name = child_by_field(node, "name", text);
    if (!name) {
      return plain_symbol(block_label(node, text), node_line_span(node),
                          SymbolCategory::Declaration);
    }
    return plain_symbol(*name, node_line_span(node), SymbolCategory::Declaration);
  }
  if (is_statement(kind)) {
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  }
  if (kind == "comment") {
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
