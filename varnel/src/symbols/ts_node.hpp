#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "symbols/syntax_cursor.hpp"
#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// Adapts a tree-sitter node to `SyntaxNode`; valid while the `TSTree` it came from lives, and, for
// a node that knows its ancestors, while they stay where they are (a `TsCursor`'s node: until the
// cursor moves).
class TsNode {
public:
  // Wraps `node`, which must not be a null node; its parent is searched for when asked.
  explicit TsNode(TSNode node) : node_(node) {}
  // Wraps `node` below `ancestors` (the root first, the parent last), so that `parent()` is one
  // step instead of a search down from the root.
  TsNode(TSNode node, std::span<const TSNode> ancestors)
      : node_(node), ancestors_(ancestors), knows_ancestors_(true) {}

  // Returns the grammar's node-type name, static for the life of the grammar.
  std::string_view kind() const { return ts_node_type(node_); }
  bool is_named() const { return ts_node_is_named(node_); }
  bool has_error() const { return ts_node_has_error(node_); }
  std::uint32_t start_byte() const { return ts_node_start_byte(node_); }
  std::uint32_t end_byte() const { return ts_node_end_byte(node_); }
  std::uint32_t start_row() const { return ts_node_start_point(node_).row; }
  std::uint32_t end_row() const { return ts_node_end_point(node_).row; }

  // Returns the parent, none for the root.
  std::optional<TsNode> parent() const;
  // Returns the first child under the grammar field `field`, none when there is none.
  std::optional<TsNode> child_by_field(std::string_view field) const;
  // Appends all children in source order, through a tree cursor so that the cost stays linear.
  void append_children(std::vector<TsNode> &out) const;

private:
  TSNode node_;
  std::span<const TSNode> ancestors_;
  bool knows_ancestors_ = false;
};

static_assert(SyntaxNode<TsNode>);

// Walks a tree-sitter tree with tree-sitter's own cursor, keeping the path from the starting node
// so that every node it hands out knows its ancestors. Owns the cursor; valid while the tree lives.
class TsCursor {
public:
  // Starts on `root`, which must not be a null node and counts as having no parent.
  explicit TsCursor(TSNode root);
  TsCursor(const TsCursor &) = delete;
  TsCursor &operator=(const TsCursor &) = delete;
  ~TsCursor();

  // Returns the current node, valid until the cursor moves.
  TsNode node() const { return TsNode(current_, ancestors_); }
  bool goto_first_child();
  bool goto_next_sibling();
  bool goto_parent();

private:
  TSTreeCursor cursor_;
  TSNode current_;
  std::vector<TSNode> ancestors_;
  // How many siblings follow the current node and each of its ancestors below the start, so
  // that the cursor is never asked for a sibling that is not there: a failed step climbs back
  // through every hidden node on the way.
  std::vector<std::uint32_t> siblings_left_;
};

static_assert(SyntaxCursor<TsCursor>);

} // namespace varnel::symbols
