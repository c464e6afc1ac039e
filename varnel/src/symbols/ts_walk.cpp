#include "symbols/ts_walk.hpp"

#include <tree_walk.h>

#include <array>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace varnel::symbols {

namespace {

// What the walk knows of a node type: whether the rules do anything with its nodes.
enum : std::uint8_t { passed_by = 0, matched = 1, not_sorted_yet = 2 };

struct TsWalkVisit {
  const RuleTable<TsNode> &rules;
  std::string_view text;
  SymbolIndex &index;
  WalkState state;
  TsPath path;
  // By the grammar's number for each node type; the tree walk reads it as its handed types.
  std::vector<std::uint8_t> types;
  // What a matcher threw; the walk stops and it is thrown again once the tree walk is over.
  std::exception_ptr failure;
};

VarnelTsWalkStep enter_node(VarnelTsWalk *walk, TSNode node, TSSymbol type) noexcept {
  TsWalkVisit &visit = *static_cast<TsWalkVisit *>(walk->payload);
  try {
    if (type < visit.types.size() && visit.types[type] == not_sorted_yet) {
      // Every number names one node type, so sorting the first node of each sorts them all.
      const bool matches = visit.rules.kind_class(ts_node_type(node)) != 0;
      visit.types[type] = matches ? matched : passed_by;
      if (!matches) {
        return VARNEL_TS_WALK_ON;
      }
    }
    visit.path.ancestors = walk->ancestors;
    visit.path.has_memo_kind = walk->ancestor_notes;
    visit.path.depth = walk->depth;
    RuleOutcome outcome = visit.rules.match(TsNode(node, visit.path, walk->depth), visit.text);
    if (outcome.action != RuleAction::Nothing &&
        apply_rule_outcome(std::move(outcome), visit.state, visit.index)) {
      return VARNEL_TS_WALK_ON_AND_LEAVE;
    }
    return VARNEL_TS_WALK_ON;
  } catch (...) {
    visit.failure = std::current_exception();
    return VARNEL_TS_WALK_STOP;
  }
}

void leave_node(VarnelTsWalk *walk) noexcept {
  static_cast<TsWalkVisit *>(walk->payload)->state.open_scopes.pop_back();
}

} // namespace

SymbolIndex walk_tree_sitter_tree(TSNode root, std::string_view text,
                                  const RuleTable<TsNode> &rules, SymbolIndexWork &work) {
  SymbolIndex index = start_symbol_index(text, ts_node_has_error(root), rules.separator);
  TsWalkVisit visit{rules, text, index, {}, {}, {}, {}};
  VarnelTsWalk walk{};
  if (rules.kind_class != nullptr) {
    visit.types.assign(ts_language_symbol_count(ts_node_language(root)), not_sorted_yet);
    walk.handed_types = visit.types.data();
    walk.type_count = static_cast<std::uint32_t>(visit.types.size());
  }
  std::array<bool, 256> triggers{};
  for (const char byte : rules.subtree_triggers) {
    triggers[static_cast<unsigned char>(byte)] = true;
  }
  if (!rules.subtree_triggers.empty()) {
    walk.trigger_bytes = triggers.data();
  }
  walk.text = text.data();
  walk.text_length = static_cast<std::uint32_t>(text.size());
  walk.enter = enter_node;
  walk.leave = leave_node;
  walk.payload = &visit;
  varnel_ts_walk(root, &walk);
  if (visit.failure) {
    std::rethrow_exception(visit.failure);
  }
  work.nodes_visited += walk.nodes_kept;
  work.ancestor_kind_checks += visit.path.ancestor_kind_checks;
  return index;
}

} // namespace varnel::symbols
