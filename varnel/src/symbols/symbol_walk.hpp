#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/symbol_records.hpp"
#include "symbols/syntax_cursor.hpp"
#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// What the walk carries from node to node.
struct WalkState {
  // The scopes open at the node being visited, innermost last, as positions in the index's
  // `scopes`.
  std::vector<std::size_t> open_scopes;
  // Lines `mark_start` to `marked_through` are all marked. Marked nodes arrive in pre-order, so a
  // nested one adds nothing and its lines need no second visit.
  std::size_t mark_start = 1;
  std::size_t marked_through = 0;
  // Nodes matched against the rules, the measure of the walk's work.
  std::uint64_t nodes_visited = 0;
};

// What a language rule does with one node.
enum class RuleAction { Nothing, ScopedDefinition, PlainSymbol, MarkLines };

// The result of matching one node against a language's rules; owns its texts.
struct RuleOutcome {
  RuleAction action = RuleAction::Nothing;
  // The plain name: the name of the scope a scoped definition opens, stored as is for a plain
  // symbol.
  std::string name;
  // For a scoped definition whose symbol is named differently from what it pushes (a Rust impl
  // block), the symbol's name, used unqualified.
  std::optional<std::string> symbol_name;
  LineSpan span;
  SymbolCategory category = SymbolCategory::Statement;
};

// Returns the outcome of a node that no rule matched.
inline RuleOutcome no_symbol() { return RuleOutcome{}; }

// Returns a scoped definition named `name` (qualified when appended, then opened as a scope).
inline RuleOutcome scoped_definition(std::string_view name, LineSpan span,
                                     SymbolCategory category) {
  return RuleOutcome{RuleAction::ScopedDefinition, std::string(name), std::nullopt, span, category};
}

// Returns a plain symbol named exactly `name`.
inline RuleOutcome plain_symbol(std::string_view name, LineSpan span, SymbolCategory category) {
  return RuleOutcome{RuleAction::PlainSymbol, std::string(name), std::nullopt, span, category};
}

// Returns an outcome that marks every line of `span`.
inline RuleOutcome mark_lines(LineSpan span) {
  return RuleOutcome{RuleAction::MarkLines, {}, std::nullopt, span, SymbolCategory::Statement};
}

// Matches one node of a language against that language's rule table; `text` is the whole file
// text the node's byte offsets index.
template <SyntaxNode Node>
using RuleMatcher = RuleOutcome (*)(const Node &node, std::string_view text);

// A language's rules over one node type: the qualified-name separator and the matcher, with what
// lets the walk over a tree-sitter tree pass by nodes (`walk_tree_sitter_tree`). The walk of
// `walk_symbols` matches every node, and so checks what these claim.
template <SyntaxNode Node> struct RuleTable {
  std::string_view separator;
  RuleMatcher<Node> match;
  // Bytes of which the text of every node the matcher does anything with holds at least one, when
  // the node has no syntax error; the walk then leaves out each error-free node whose text holds
  // none of them, with its subtree, as no node there can be such a node either. Empty: the walk
  // visits every node. A grammar's set is proven from its rules by scripts/check-subtree-triggers,
  // which must pass again whenever the grammar or the matcher changes.
  std::string_view subtree_triggers = {};
  // The matcher's classes, so that nodes of a kind in class 0 need not be matched at all; none:
  // every node is matched.
  KindClassifier kind_class = nullptr;
};

// Appends a non-scope symbol named exactly `name`.
void push_symbol(SymbolIndex &index, std::string_view name, LineSpan span, SymbolCategory category);

// Adds a scope named `name` within the innermost open scope and opens it.
void open_scope(SymbolIndex &index, WalkState &state, std::string_view name);

// Appends a scope symbol qualified by the open scopes, then opens a scope named `name`.
void push_qualified_symbol(SymbolIndex &index, WalkState &state, std::string_view name,
                           LineSpan span, SymbolCategory category);

// Marks every line of `span` in the index's line marks.
void mark_span_lines(SymbolIndex &index, WalkState &state, LineSpan span);

// Performs `outcome` on the index and the walk's state; returns whether a scope was opened.
bool apply_rule_outcome(RuleOutcome &&outcome, WalkState &state, SymbolIndex &index);

// Walks the tree below and including the cursor's node in pre-order, matching every node against
// the rules, appending symbols and marking lines in `index`; leaves the cursor on the node it
// started on and `state.open_scopes` as it found it. Uses no recursion, so deep trees cannot
// exhaust the call stack.
template <typename Cursor, SyntaxNode Node>
requires SyntaxCursor<Cursor>
void walk_symbols(Cursor &cursor, std::string_view text, const RuleTable<Node> &rules,
                  WalkState &state, SymbolIndex &index) {
  // The depths below the starting node of the nodes that opened a scope, innermost last.
  std::vector<std::size_t> scope_depths;
  std::size_t depth = 0;
  for (;;) {
    ++state.nodes_visited;
    RuleOutcome outcome = rules.match(cursor.node(), text);
    if (outcome.action != RuleAction::Nothing &&
        apply_rule_outcome(std::move(outcome), state, index)) {
      scope_depths.push_back(depth);
    }
    if (cursor.goto_first_child()) {
      ++depth;
      continue;
    }
    // Leave the current node, and each ancestor whose last child it was, closing their scopes.
    for (;;) {
      if (!scope_depths.empty() && scope_depths.back() == depth) {
        scope_depths.pop_back();
        state.open_scopes.pop_back();
      }
      if (depth == 0) {
        return;
      }
      if (cursor.goto_next_sibling()) {
        break;
      }
      cursor.goto_parent();
      --depth;
    }
  }
}

// Starts the index of `text`: its lines, which of them are blank, the tree's error flag and the
// language's separator (a static text).
SymbolIndex start_symbol_index(std::string_view text, bool has_error, std::string_view separator);

// Sets the index's first code line and builds its lookup once symbols and marked lines are in.
void finish_symbol_index(SymbolIndex &index);

// Walks the whole syntax tree of `text` from the cursor's root with the rules of its language,
// adding the nodes it visits to `work`, and returns the index still to be finished: the caller
// may free the tree first, so that the tree and the index's lookup never take memory together.
template <typename Cursor, SyntaxNode Node>
requires SyntaxCursor<Cursor> SymbolIndex walk_syntax_tree(Cursor &cursor, std::string_view text,
                                                           const RuleTable<Node> &rules,
                                                           SymbolIndexWork &work) {
  SymbolIndex index = start_symbol_index(text, cursor.node().has_error(), rules.separator);
  WalkState state;
  walk_symbols(cursor, text, rules, state, index);
  work.nodes_visited += state.nodes_visited;
  return index;
}

// Builds the whole index of `text` from the root of its syntax tree with the rules of its
// language, adding the nodes it visits to `work`. A second node source calls this with a cursor
// over its own tree (a `ChildListCursor` serves any `SyntaxNode`) and its rule table.
template <typename Cursor, SyntaxNode Node>
requires SyntaxCursor<Cursor> SymbolIndex index_syntax_tree(Cursor &cursor, std::string_view text,
                                                            const RuleTable<Node> &rules,
                                                            SymbolIndexWork &work) {
  SymbolIndex index = walk_syntax_tree(cursor, text, rules, work);
  finish_symbol_index(index);
  return index;
}

} // namespace varnel::symbols
