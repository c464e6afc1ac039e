#include <cstdint>
#include <optional>
#include <string_view>

#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

// The node kinds the rules tell apart; every other kind is `Other`.
enum class PowerShellKind : std::uint8_t {
  Other,
  Function,
  Class,
  ClassMethod,
  // An if, loop, switch, try or trap statement, labelled by its first line.
  BlockStatement,
  Pipeline,
  Comment,
};

constexpr KindName<PowerShellKind> powershell_kinds[] = {
    {"function_statement", PowerShellKind::Function},
    {"class_statement", PowerShellKind::Class},
    {"class_method_definition", PowerShellKind::ClassMethod},
    {"if_statement", PowerShellKind::BlockStatement},
    {"foreach_statement", PowerShellKind::BlockStatement},
    {"for_statement", PowerShellKind::BlockStatement},
    {"while_statement", PowerShellKind::BlockStatement},
    {"do_statement", PowerShellKind::BlockStatement},
    {"switch_statement", PowerShellKind::BlockStatement},
    {"try_statement", PowerShellKind::BlockStatement},
    {"trap_statement", PowerShellKind::BlockStatement},
    {"pipeline", PowerShellKind::Pipeline},
    {"comment", PowerShellKind::Comment},
};

// The grammar gives names no field; the name is the first child of the given kind.
RuleOutcome definition_named_by_child(const TsNode &node, std::string_view name_kind,
                                      SymbolCategory category, std::string_view text) {
  const std::optional<TsNode> name = child_of_kind(node, name_kind);
  if (!name) {
    return no_symbol();
  }
  return scoped_definition(node_text(*name, text), node_line_span(node), category);
}

// Only a pipeline that stands as a statement of its own is labelled; the pipelines that serve
// as conditions or expressions inside other statements are not.
bool is_statement_pipeline(const TsNode &node) {
  const std::optional<TsNode> parent = node.parent();
  return parent && parent->kind() == "statement_list";
}

} // namespace

std::uint8_t powershell_kind_class(std::string_view kind) {
  return class_named_by<powershell_kinds>(kind);
}

RuleOutcome match_powershell_rule(const TsNode &node, std::string_view text) {
  switch (kind_named_by<powershell_kinds>(node)) {
  case PowerShellKind::Other:
    return no_symbol();
  case PowerShellKind::Function:
    return definition_named_by_child(node, "function_name", SymbolCategory::Callable, text);
  case PowerShellKind::Class:
    return definition_named_by_child(node, "simple_name", SymbolCategory::Container, text);
  case PowerShellKind::ClassMethod:
    return definition_named_by_child(node, "simple_name", SymbolCategory::Callable, text);
  case PowerShellKind::Pipeline:
    if (!is_statement_pipeline(node)) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  case PowerShellKind::BlockStatement:
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  case PowerShellKind::Comment:
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
