#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

bool holds_function(const TsNode &declarator) {
  const std::optional<TsNode> value = declarator.child_by_field("value");
  if (!value) {
    return false;
  }
  const std::string_view kind = value->kind();
  return kind == "arrow_function" || kind == "function_expression" || kind == "generator_function";
}

// A declarator holding a function is a definition wherever it stands; any other value counts
// only at file level, where it is part of the module's surface.
RuleOutcome variable_declarator(const TsNode &node, std::string_view text) {
  const auto name = child_by_field(node, "name", text);
  if (!name) {
    return no_symbol();
  }
  std::optional<TsNode> span_node = node.parent();
  if (!span_node ||
      (span_node->kind() != "lexical_declaration" && span_node->kind() != "variable_declaration")) {
    span_node = node;
  }
  if (holds_function(node)) {
    return scoped_definition(*name, node_line_span(*span_node), SymbolCategory::Callable);
  }
  if (is_top_level(*span_node)) {
    return plain_symbol(*name, node_line_span(*span_node), SymbolCategory::Declaration);
  }
  return no_symbol();
}

RuleOutcome named_plain_symbol(const TsNode &node, std::string_view text, SymbolCategory category) {
  const auto definition = named_definition(node, text);
  if (!definition) {
    return no_symbol();
  }
  return plain_symbol(definition->name, definition->span, category);
}

} // namespace

RuleOutcome match_javascript_rule(const TsNode &node, std::string_view text) {
  const std::string_view kind = node.kind();
  if (kind == "function_declaration" || kind == "generator_function_declaration" ||
      kind == "class_declaration" || kind == "method_definition" ||
      kind == "interface_declaration") {
    const auto definition = named_definition(node, text);
    if (!definition) {
      return no_symbol();
    }
    const bool container = kind == "class_declaration" || kind == "interface_declaration";
    return scoped_definition(definition->name, definition->span,
                             container ? SymbolCategory::Container : SymbolCategory::Callable);
  }
  if (kind == "type_alias_declaration" || kind == "enum_declaration") {
    return named_plain_symbol(node, text, SymbolCategory::Declaration);
  }
  if (kind == "abstract_class_declaration" || kind == "internal_module" || kind == "module") {
    return named_plain_symbol(node, text, SymbolCategory::Container);
  }
  if (kind == "ambient_declaration") {
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Declaration);
  }
  if (kind == "variable_declarator") {
    return variable_declarator(node, text);
  }
  if (kind == "expression_statement") {
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  }
  if (kind == "comment" || kind == "decorator") {
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
