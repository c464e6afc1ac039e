#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

bool is_block_statement(std::string_view kind) {
  return kind == "if_statement" || kind == "for_statement" || kind == "while_statement" ||
         kind == "try_statement" || kind == "with_statement" || kind == "match_statement";
}

} // namespace

RuleOutcome match_python_rule(const TsNode &node, std::string_view text) {
  const std::string_view kind = node.kind();
  if (kind == "function_definition" || kind == "class_definition") {
    const auto name = child_by_field(node, "name", text);
    if (!name) {
      return no_symbol();
    }
    // A decorated definition starts at its first decorator.
    return scoped_definition(*name, span_from_parent(node, {"decorated_definition"}),
                             kind == "class_definition" ? SymbolCategory::Container
                                                        : SymbolCategory::Callable);
  }
  if (is_block_statement(kind) || kind == "call") {
    if (!is_top_level(node)) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  }
  if (kind == "assignment") {
    if (!is_top_level(node)) {
      return no_symbol();
    }
    const auto left = child_by_field(node, "left", text);
    if (!left) {
      return no_symbol();
    }
    return plain_symbol(*left, node_line_span(node), SymbolCategory::Declaration);
  }
  if (kind == "comment") {
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
