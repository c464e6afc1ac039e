#include <cstdint>
#include <optional>
#include <string_view>

#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

// The node kinds the rules tell apart; every other kind is `Other`.
enum class JsKind : std::uint8_t {
  Other,
  // A function, generator or method, which qualifies what it holds.
  CallableDefinition,
  // A class or interface, which qualifies what it holds.
  ContainerDefinition,
  // A type alias or enum.
  Declaration,
  // An abstract class or a namespace.
  Container,
  Ambient,
  VariableDeclarator,
  ExpressionStatement,
  // A comment or a decorator, whose lines are marked.
  Marked,
};

constexpr KindName<JsKind> js_kinds[] = {
    {"function_declaration", JsKind::CallableDefinition},
    {"generator_function_declaration", JsKind::CallableDefinition},
    {"method_definition", JsKind::CallableDefinition},
    {"class_declaration", JsKind::ContainerDefinition},
    {"interface_declaration", JsKind::ContainerDefinition},
    {"type_alias_declaration", JsKind::Declaration},
    {"enum_declaration", JsKind::Declaration},
    {"abstract_class_declaration", JsKind::Container},
    {"internal_module", JsKind::Container},
    {"module", JsKind::Container},
    {"ambient_declaration", JsKind::Ambient},
    {"variable_declarator", JsKind::VariableDeclarator},
    {"expression_statement", JsKind::ExpressionStatement},
    {"comment", JsKind::Marked},
    {"decorator", JsKind::Marked},
};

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

std::uint8_t javascript_kind_class(std::string_view kind) { return class_named_by<js_kinds>(kind); }

RuleOutcome match_javascript_rule(const TsNode &node, std::string_view text) {
  const JsKind kind = kind_named_by<js_kinds>(node);
  switch (kind) {
  case JsKind::Other:
    return no_symbol();
  case JsKind::CallableDefinition:
  case JsKind::ContainerDefinition: {
    const auto definition = named_definition(node, text);
    if (!definition) {
      return no_symbol();
    }
    return scoped_definition(definition->name, definition->span,
                             kind == JsKind::ContainerDefinition ? SymbolCategory::Container
                                                                 : SymbolCategory::Callable);
  }
  case JsKind::Declaration:
    return named_plain_symbol(node, text, SymbolCategory::Declaration);
  case JsKind::Container:
    return named_plain_symbol(node, text, SymbolCategory::Container);
  case JsKind::Ambient:
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Declaration);
  case JsKind::VariableDeclarator:
    return variable_declarator(node, text);
  case JsKind::ExpressionStatement:
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  case JsKind::Marked:
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
