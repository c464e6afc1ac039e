#include "symbols/ts_node.hpp"

namespace varnel::symbols {

std::optional<TsNode> TsNode::parent() const {
  if (knows_ancestors_) {
    if (ancestors_.empty()) {
      return std::nullopt;
    }
    return TsNode(ancestors_.back(), ancestors_.first(ancestors_.size() - 1));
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
  TSTreeCursor cursor = ts_tree_cursor_new(node_);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      out.emplace_back(ts_tree_cursor_current_node(&cursor));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
}

TsCursor::TsCursor(TSNode root) : cursor_(ts_tree_cursor_new(root)), current_(root) {}

TsCursor::~TsCursor() { ts_tree_cursor_delete(&cursor_); }

bool TsCursor::goto_first_child() {
  const std::uint32_t children = ts_node_child_count(current_);
  if (children == 0 || !ts_tree_cursor_goto_first_child(&cursor_)) {
    return false;
  }
  ancestors_.push_back(current_);
  siblings_left_.push_back(children - 1);
  current_ = ts_tree_cursor_current_node(&cursor_);
  return true;
}

bool TsCursor::goto_next_sibling() {
  if (siblings_left_.empty() || siblings_left_.back() == 0) {
    return false;
  }
  if (!ts_tree_cursor_goto_next_sibling(&cursor_)) {
    siblings_left_.back() = 0;
    return false;
  }
  --siblings_left_.back();
  current_ = ts_tree_cursor_current_node(&cursor_);
  return true;
}

bool TsCursor::goto_parent() {
  if (ancestors_.empty() || !ts_tree_cursor_goto_parent(&cursor_)) {
    return false;
  }
  current_ = ancestors_.back();
  ancestors_.pop_back();
  siblings_left_.pop_back();
  return true;
}

} // namespace varnel::symbols
