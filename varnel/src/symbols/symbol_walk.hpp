#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/symbol_records.hpp"
#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// The plain names of the scoped definitions that enclose the node being visited, outermost first.
using ScopeStack = std::vector<std::string>;

// What a language rule does with one node.
enum class RuleAction { Nothing, ScopedDefinition, PlainSymbol, MarkLines };

// The result of matching one node against a language's rules; owns its texts.
struct RuleOutcome {
  RuleAction action = RuleAction::Nothing;
  // The plain name: pushed on the scope stack for a scoped definition, stored as is for a plain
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

// Returns a scoped definition named `name` (qualified when appended, then pushed).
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

// A language's rules over one node type: the qualified-name separator and the matcher.
template <SyntaxNode Node> struct RuleTable {
  std::string_view separator;
  RuleMatcher<Node> match;
};

// Appends a non-scope symbol named exactly `name`.
void push_symbol(SymbolIndex &index, std::string_view name, LineSpan span, SymbolCategory category);

// Appends a scope symbol under the name qualified by `scope_stack`, then pushes `name` on it.
void push_qualified_symbol(SymbolIndex &index, ScopeStack &scope_stack, std::string_view separator,
                           std::string_view name, LineSpan span, SymbolCategory category);

// Inserts every line of `span` into the index's marked lines.
void mark_span_lines(SymbolIndex &index, LineSpan span);

// Performs `outcome` on the index and scope stack; returns whether a name was pushed.
bool apply_rule_outcome(RuleOutcome &&outcome, std::string_view separator, ScopeStack &scope_stack,
                        SymbolIndex &index);

// Walks the tree below and including `root` in pre-order, appending symbols and marked lines to
// `index`; keeps its own stack of pending nodes so that deep trees cannot exhaust the call stack,
// and leaves `scope_stack` as it found it.
template <SyntaxNode Node>
void walk_symbols(const Node &root, std::string_view text, const RuleTable<Node> &rules,
                  ScopeStack &scope_stack, SymbolIndex &index) {
  // An empty entry stands for the pop that follows the subtree of a node that pushed a name.
  std::vector<std::optional<Node>> pending{root};
  std::vector<Node> children;
  while (!pending.empty()) {
    std::optional<Node> entry = std::move(pending.back());
    pending.pop_back();
    if (!entry) {
      scope_stack.pop_back();
      continue;
    }
    if (apply_rule_outcome(rules.match(*entry, text), rules.separator, scope_stack, index)) {
      pending.emplace_back(std::nullopt);
    }
    children.clear();
    entry->append_children(children);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      pending.emplace_back(*child);
    }
  }
}

// Starts the index of `text`: its blank lines and the tree's error flag.
SymbolIndex start_symbol_index(std::string_view text, bool has_error);

// Sets the index's first code line once symbols and marked lines are in.
void finish_symbol_index(std::string_view text, SymbolIndex &index);

// Builds the whole index of `text` from the root of its syntax tree with the rules of its
// language. A second node source calls this with its own root and rule table.
template <SyntaxNode Node>
SymbolIndex index_syntax_tree(const Node &root, std::string_view text,
                              const RuleTable<Node> &rules) {
  SymbolIndex index = start_symbol_index(text, root.has_error());
  ScopeStack scope_stack;
  walk_symbols(root, text, rules, scope_stack, index);
  finish_symbol_index(text, index);
  return index;
}

} // namespace varnel::symbols
