#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

bool is_block_statement(std::string_view kind) {
  return kind == "if_statement" || kind == "foreach_statement" || kind == "for_statement" ||
         kind == "while_statement" || kind == "do_statement" || kind == "switch_statement" ||
         kind == "try_statement" || kind == "trap_statement";
}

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

RuleOutcome match_powershell_rule(const TsNode &node, std::string_view text) {
  const std::string_view kind = node.kind();
  if (kind == "function_statement") {
    return definition_named_by_child(node, "function_name", SymbolCategory::Callable, text);
  }
  if (kind == "class_statement") {
    return definition_named_by_child(node, "simple_name", SymbolCategory::Container, text);
  }
  if (kind == "class_method_definition") {
    return definition_named_by_child(node, "simple_name", SymbolCategory::Callable, text);
  }
  if (is_block_statement(kind) || (kind == "pipeline" && is_statement_pipeline(node))) {
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  }
  if (kind == "comment") {
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
