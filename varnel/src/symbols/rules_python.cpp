#include <cstdint>
#include <string_view>

#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

// The node kinds the rules tell apart; every other kind is `Other`.
enum class PythonKind : std::uint8_t {
  Other,
  FunctionDefinition,
  ClassDefinition,
  // A block statement or a call, labelled by its first line at file level.
  Statement,
  Assignment,
  Comment,
};

PythonKind python_kind_named(std::string_view kind) {
  if (kind == "function_definition") {
    return PythonKind::FunctionDefinition;
  }
  if (kind == "class_definition") {
    return PythonKind::ClassDefinition;
  }
  if (kind == "if_statement" || kind == "for_statement" || kind == "while_statement" ||
      kind == "try_statement" || kind == "with_statement" || kind == "match_statement" ||
      kind == "call") {
    return PythonKind::Statement;
  }
  if (kind == "assignment") {
    return PythonKind::Assignment;
  }
  if (kind == "comment") {
    return PythonKind::Comment;
  }
  return PythonKind::Other;
}

} // namespace

RuleOutcome match_python_rule(const TsNode &node, std::string_view text) {
  const PythonKind kind = kind_named_by<python_kind_named>(node);
  switch (kind) {
  case PythonKind::Other:
    return no_symbol();
  case PythonKind::FunctionDefinition:
  case PythonKind::ClassDefinition: {
    const auto name = child_by_field(node, "name", text);
    if (!name) {
      return no_symbol();
    }
    // A decorated definition starts at its first decorator.
    return scoped_definition(*name, span_from_parent(node, {"decorated_definition"}),
                             kind == PythonKind::ClassDefinition ? SymbolCategory::Container
                                                                 : SymbolCategory::Callable);
  }
  case PythonKind::Statement:
    if (!is_top_level(node)) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  case PythonKind::Assignment: {
    if (!is_top_level(node)) {
      return no_symbol();
    }
    const auto left = child_by_field(node, "left", text);
    if (!left) {
      return no_symbol();
    }
    return plain_symbol(*left, node_line_span(node), SymbolCategory::Declaration);
  }
  case PythonKind::Comment:
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
