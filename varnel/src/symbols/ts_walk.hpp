#pragma once

#include <string_view>

#include <tree_sitter/api.h>

#include "symbols/symbol_records.hpp"
#include "symbols/symbol_walk.hpp"
#include "symbols/ts_node.hpp"

namespace varnel::symbols {

// Walks the tree-sitter tree below `root` with the rules of its language, as `walk_syntax_tree`
// would with a `TsCursor`, and returns the index still to be finished; adds the nodes it keeps to
// `work`. It reads the runtime's tree directly, leaves out the subtrees that the table's
// `subtree_triggers` rule out, and matches only the nodes whose kind the table's `kind_class`
// does not rule out.
SymbolIndex walk_tree_sitter_tree(TSNode root, std::string_view text,
                                  const RuleTable<TsNode> &rules, SymbolIndexWork &work);

} // namespace varnel::symbols
