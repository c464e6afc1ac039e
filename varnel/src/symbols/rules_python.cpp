/*
 * Maps Python tree-sitter nodes to symbols for the Python row of the rule table. Function and
 * class definitions become scoped symbols whose span starts at any decorator. Block statements,
 * calls and assignments count only at file level, and comments just mark their lines.
 * `python_kind_class` hands the walk the same kind sorting by name.
 */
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

constexpr KindName<PythonKind> python_kinds[] = {
    {"function_definition", PythonKind::FunctionDefinition},
    {"class_definition", PythonKind::ClassDefinition},
    {"if_statement", PythonKind::Statement},
    {"for_statement", PythonKind::Statement},
    {"while_statement", PythonKind::Statement},
    {"try_statement", PythonKind::Statement},
    {"with_statement", PythonKind::Statement},
    {"match_statement", PythonKind::Statement},
    {"call", PythonKind::Statement},
    {"assignment", PythonKind::Assignment},
    {"comment", PythonKind::Comment},
};

} // namespace

std::uint8_t python_kind_class(std::string_view kind) { return class_named_by<python_kinds>(kind); }

RuleOutcome match_python_rule(const TsNode &node, std::string_view text) {
  const PythonKind kind = kind_named_by<python_kinds>(node);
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
    // Nested statements and calls are skipped. A call inside a function body adds nothing; only
    // file-level ones are labelled.
    if (!is_top_level(node)) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  case PythonKind::Assignment: {
    if (!is_top_level(node)) {
      return no_symbol();
    }
    // Unlike the Bash rule, an assignment with no "left" field gives no symbol rather than a
    // first-line label.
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
