#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

RuleOutcome match_rust_rule(const TsNode &node, std::string_view text) {
  (void)node;
  (void)text;
  return no_symbol();
}

} // namespace varnel::symbols
