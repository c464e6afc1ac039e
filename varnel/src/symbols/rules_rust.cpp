#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

RuleOutcome named_plain_symbol(const TsNode &node, std::string_view text, SymbolCategory category) {
  const auto definition = named_definition(node, text);
  if (!definition) {
    return no_symbol();
  }
  return plain_symbol(definition->name, definition->span, category);
}

// An impl block is named after its type and qualifies its functions by the type alone, so that
// methods read Type::method whatever trait the block implements.
RuleOutcome impl_block(const TsNode &node, std::string_view text) {
  const auto type = child_by_field(node, "type", text);
  if (!type) {
    return no_symbol();
  }
  RuleOutcome outcome = scoped_definition(*type, node_line_span(node), SymbolCategory::Container);
  outcome.symbol_name = "impl " + std::string(*type);
  return outcome;
}

} // namespace

RuleOutcome match_rust_rule(const TsNode &node, std::string_view text) {
  const std::string_view kind = node.kind();
  if (kind == "function_item") {
    const auto definition = named_definition(node, text);
    if (!definition) {
      return no_symbol();
    }
    return scoped_definition(definition->name, definition->span, SymbolCategory::Callable);
  }
  if (kind == "impl_item") {
    return impl_block(node, text);
  }
  if (kind == "struct_item" || kind == "enum_item" || kind == "union_item" ||
      kind == "trait_item" || kind == "mod_item") {
    return named_plain_symbol(node, text, SymbolCategory::Container);
  }
  if (kind == "macro_definition") {
    return named_plain_symbol(node, text, SymbolCategory::Callable);
  }
  if (kind == "const_item" || kind == "static_item" || kind == "type_item") {
    return named_plain_symbol(node, text, SymbolCategory::Declaration);
  }
  if (kind == "use_declaration") {
    if (!has_visibility_modifier(node)) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Declaration);
  }
  if (kind == "macro_invocation") {
    if (!is_item_level(node)) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  }
  if (kind == "foreign_mod_item") {
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Container);
  }
  if (kind == "line_comment" || kind == "block_comment" || kind == "attribute_item" ||
      kind == "inner_attribute_item") {
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
