#include "symbols/ts_node.hpp"

namespace varnel::symbols {

TsNode::~TsNode() {
  // Dropping the last holder of a deep chain would otherwise recurse once per ancestor.
  std::shared_ptr<TsNode> ancestor = std::move(parent_);
  while (ancestor && ancestor.use_count() == 1) {
    ancestor = std::move(ancestor->parent_);
  }
}

std::optional<TsNode> TsNode::parent() const {
  if (parent_) {
    return *parent_;
  }
  // tree-sitter finds the parent by descending from the root, a cost that grows with the depth.
  const TSNode parent = ts_node_parent(node_);
  if (ts_node_is_null(parent)) {
    return std::nullopt;
  }
  return TsNode(parent);
}

std::optional<TsNode> TsNode::child_by_field(std::string_view field) const {
  const TSNode child =
      ts_node_child_by_field_name(node_, field.data(), static_cast<std::uint32_t>(field.size()));
  if (ts_node_is_null(child)) {
    return std::nullopt;
  }
  return TsNode(child);
}

void TsNode::append_children(std::vector<TsNode> &out) const {
  if (ts_node_child_count(node_) == 0) {
    return;
  }
  const auto self = std::make_shared<TsNode>(*this);
  TSTreeCursor cursor = ts_tree_cursor_new(node_);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      out.push_back(TsNode(ts_tree_cursor_current_node(&cursor), self));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
}

} // namespace varnel::symbols
