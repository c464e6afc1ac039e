#include "symbols/ts_node.hpp"

namespace varnel::symbols {

std::optional<TsNode> TsNode::parent() const {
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
  TSTreeCursor cursor = ts_tree_cursor_new(node_);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      out.emplace_back(ts_tree_cursor_current_node(&cursor));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
}

} // namespace varnel::symbols
