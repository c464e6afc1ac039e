#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

RuleOutcome match_yaml_rule(const TsNode &node, std::string_view text) {
  const std::string_view kind = node.kind();
  if (kind == "block_mapping_pair") {
    const auto key = child_by_field(node, "key", text);
    if (!key) {
      return no_symbol();
    }
    return scoped_definition(*key, node_line_span(node), SymbolCategory::Container);
  }
  if (kind == "comment") {
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
