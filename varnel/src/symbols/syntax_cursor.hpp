#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// A position in a syntax tree that moves one step at a time, as tree-sitter's tree cursor does;
// the symbol walk visits a tree through it in pre-order without recursion. `node()` is valid until
// the cursor moves. Moves return false, and leave the cursor where it was, when there is no such
// node; the node the cursor started on has no siblings and no parent.
template <typename C>
concept SyntaxCursor = requires(C &cursor) {
  requires SyntaxNode<std::remove_cvref_t<decltype(cursor.node())>>;
  { cursor.goto_first_child() } -> std::same_as<bool>;
  { cursor.goto_next_sibling() } -> std::same_as<bool>;
  { cursor.goto_parent() } -> std::same_as<bool>;
};

// Walks any `SyntaxNode` tree through `append_children`, keeping the sibling lists of the current
// path and reusing their storage as the walk moves on.
template <SyntaxNode Node> class ChildListCursor {
public:
  explicit ChildListCursor(Node root) { levels_.push_back(Level{{std::move(root)}, 0}); }

  const Node &node() const { return levels_[depth_].nodes[levels_[depth_].position]; }

  bool goto_first_child() {
    if (levels_.size() == depth_ + 1) {
      levels_.emplace_back();
    }
    Level &children = levels_[depth_ + 1];
    children.nodes.clear();
    children.position = 0;
    node().append_children(children.nodes);
    if (children.nodes.empty()) {
      return false;
    }
    ++depth_;
    return true;
  }

  bool goto_next_sibling() {
    Level &level = levels_[depth_];
    if (level.position + 1 >= level.nodes.size()) {
      return false;
    }
    ++level.position;
    return true;
  }

  bool goto_parent() {
    if (depth_ == 0) {
      return false;
    }
    --depth_;
    return true;
  }

private:
  struct Level {
    std::vector<Node> nodes;
    std::size_t position = 0;
  };

  std::vector<Level> levels_;
  std::size_t depth_ = 0;
};

} // namespace varnel::symbols
