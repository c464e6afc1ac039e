#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <tree_sitter/api.h>

#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// Adapts a tree-sitter node to `SyntaxNode`; valid while the `TSTree` it came from lives. A node
// listed by `append_children` shares ownership of a copy of the node it was listed from, so that
// `parent()` is one step instead of a search down from the root.
class TsNode {
public:
  // Wraps `node`, which must not be a null node; its parent is searched for when asked.
  explicit TsNode(TSNode node) : node_(node) {}
  TsNode(const TsNode &) = default;
  TsNode(TsNode &&) = default;
  TsNode &operator=(const TsNode &) = default;
  TsNode &operator=(TsNode &&) = default;
  // Releases the chain of ancestors it alone holds one by one, however deep the tree.
  ~TsNode();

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
  // Appends all children in source order, through a tree cursor so that the cost stays linear;
  // each child remembers this node as its parent.
  void append_children(std::vector<TsNode> &out) const;

private:
  TsNode(TSNode node, std::shared_ptr<TsNode> parent) : node_(node), parent_(std::move(parent)) {}

  TSNode node_;
  // The node this one was listed from; empty for a node made from a bare `TSNode`.
  std::shared_ptr<TsNode> parent_;
};

static_assert(SyntaxNode<TsNode>);

} // namespace varnel::symbols
