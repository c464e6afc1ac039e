/*
 * Implements the tree-sitter node adapter and the cursor that walks with it. TsCursor steps
 * through the tree with tree-sitter's own cursor, keeps its own stack of ancestors with one note
 * per ancestor, and after each move down or up points its TsPath at that stack. Each TsNode it
 * hands out carries the path and its depth, so parent and ancestor-kind questions are answered
 * from the stack and the notes. Nodes found from such a node share the path's caches (field ids,
 * kind classes, a reused child cursor) but are marked off the path, so their ancestry falls back
 * to tree-sitter's search.
 */
#include "symbols/ts_node.hpp"

#include <algorithm>

namespace varnel::symbols {

std::optional<TsNode> TsNode::parent() const {
  if (on_path()) {
    if (depth_ == 0) {
      return std::nullopt;
    }
    // Ancestors are stored root first, so entry depth_ - 1 is the direct parent, which is itself
    // on the path with one ancestor fewer.
    return TsNode(path_->ancestors[depth_ - 1], *path_, depth_ - 1);
  }
  // tree-sitter finds the parent by descending from the root, a cost that grows with the depth.
  const TSNode parent = ts_node_parent(node_);
  if (ts_node_is_null(parent)) {
    return std::nullopt;
  }
  return found_from_here(parent);
}

std::optional<TsNode> TsNode::child_by_field(std::string_view field) const {
  TSNode child;
  if (path_ == nullptr) {
    child =
        ts_node_child_by_field_name(node_, field.data(), static_cast<std::uint32_t>(field.size()));
  } else {
    // field_ids is searched linearly and gains one entry per distinct field name, including names
    // the grammar lacks, which are stored with id 0.
    auto known = std::find_if(path_->field_ids.begin(), path_->field_ids.end(),
                              [field](const auto &entry) { return entry.first == field; });
    if (known == path_->field_ids.end()) {
      const TSFieldId id = ts_language_field_id_for_name(ts_node_language(node_), field.data(),
                                                         static_cast<std::uint32_t>(field.size()));
      known = path_->field_ids.insert(path_->field_ids.end(), {field, id});
    }
    // A name the grammar does not know has no number, and no child is under it.
    if (known->second == 0) {
      return std::nullopt;
    }
    child = ts_node_child_by_field_id(node_, known->second);
  }
  if (ts_node_is_null(child)) {
    return std::nullopt;
  }
  return found_from_here(child);
}

void TsNode::append_children(std::vector<TsNode> &out) const {
  if (ts_node_child_count(node_) == 0) {
    return;
  }
  TSTreeCursor cursor = ts_tree_cursor_new(node_);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      out.push_back(found_from_here(ts_tree_cursor_current_node(&cursor)));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
}

std::optional<TsNode> TsNode::child_of_kind(std::string_view kind) const {
  if (ts_node_child_count(node_) == 0) {
    return std::nullopt;
  }
  TSTreeCursor own_cursor{};
  TSTreeCursor *cursor = &own_cursor;
  // Outside a walk a fresh cursor is made and deleted below; within a walk the path's cursor is
  // made once, reset onto this node on later calls, and deleted with the path.
  if (path_ == nullptr) {
    own_cursor = ts_tree_cursor_new(node_);
  } else if (path_->child_cursor) {
    cursor = &*path_->child_cursor;
    ts_tree_cursor_reset(cursor, node_);
  } else {
    cursor = &path_->child_cursor.emplace(ts_tree_cursor_new(node_));
  }
  std::optional<TsNode> found;
  if (ts_tree_cursor_goto_first_child(cursor)) {
    do {
      const TSNode child = ts_tree_cursor_current_node(cursor);
      if (std::string_view(ts_node_type(child)) == kind) {
        found = found_from_here(child);
        break;
      }
    } while (ts_tree_cursor_goto_next_sibling(cursor));
  }
  if (path_ == nullptr) {
    ts_tree_cursor_delete(&own_cursor);
  }
  return found;
}

std::uint8_t TsNode::classify_kind(KindClassifier classify) const {
  if (path_ == nullptr) {
    return classify(kind());
  }
  TsPath &path = *path_;
  // Kept classes came from the previous classifier, so switching classifiers drops them all.
  if (path.kind_classifier != classify) {
    path.kind_classifier = classify;
    path.kind_classes.clear();
  }
  const TSSymbol symbol = ts_node_symbol(node_);
  if (symbol >= path.kind_classes.size()) {
    // Symbols past the grammar's count (the error symbol) are not kept.
    if (symbol >= ts_language_symbol_count(ts_node_language(node_))) {
      return classify(kind());
    }
    // Unmet types are filled with unknown_kind_class; for example, a first symbol of 7 grows the
    // list to 8 entries and fills only index 7.
    path.kind_classes.resize(std::size_t{symbol} + 1, unknown_kind_class);
  }
  std::uint8_t &known = path.kind_classes[symbol];
  if (known == unknown_kind_class) {
    known = classify(kind());
  }
  return known;
}

bool TsNode::has_ancestor_of_kind(std::string_view kind) const {
  if (!on_path()) {
    for (std::optional<TsNode> ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
      if (ancestor->kind() == kind) {
        return true;
      }
    }
    return false;
  }
  TsPath &path = *path_;
  // The notes answered for the old kind, so every current ancestor's note is reset to unknown.
  if (path.memo_kind != kind) {
    path.memo_kind = kind;
    std::fill_n(path.has_memo_kind, path.depth, std::int8_t{-1});
  }
  // Climbs from the parent to the nearest ancestor with a known note; with depth 5 and notes [0,
  // 1, -1, -1, -1] it stops at known = 2, starts from true, and sets notes 2 to 4 to 1.
  std::size_t known = depth_;
  while (known > 0 && path.has_memo_kind[known - 1] < 0) {
    --known;
  }
  bool found = known > 0 && path.has_memo_kind[known - 1] > 0;
  for (std::size_t i = known; i < depth_; ++i) {
    ++path.ancestor_kind_checks;
    found = found || TsNode(path.ancestors[i]).kind() == kind;
    path.has_memo_kind[i] = found ? 1 : 0;
  }
  return found;
}

TsCursor::TsCursor(TSNode root) : cursor_(ts_tree_cursor_new(root)), current_(root) {}

TsPath::~TsPath() {
  if (child_cursor) {
    ts_tree_cursor_delete(&*child_cursor);
  }
}

TsCursor::~TsCursor() { ts_tree_cursor_delete(&cursor_); }

void TsCursor::show_ancestors() {
  path_.ancestors = ancestors_.data();
  path_.has_memo_kind = ancestor_notes_.data();
  path_.depth = ancestors_.size();
}

bool TsCursor::goto_first_child() {
  const std::uint32_t children = ts_node_child_count(current_);
  // A leaf is refused before the tree-sitter cursor is touched, and nothing is pushed when the
  // step fails.
  if (children == 0 || !ts_tree_cursor_goto_first_child(&cursor_)) {
    return false;
  }
  ancestors_.push_back(current_);
  ancestor_notes_.push_back(-1);
  // Pushing may reallocate the vectors, so the path is repointed before any node is handed out.
  show_ancestors();
  siblings_left_.push_back(children - 1);
  current_ = ts_tree_cursor_current_node(&cursor_);
  return true;
}

bool TsCursor::goto_next_sibling() {
  if (siblings_left_.empty() || siblings_left_.back() == 0) {
    return false;
  }
  if (!ts_tree_cursor_goto_next_sibling(&cursor_)) {
    // The cursor ran out before the count did, so the count is zeroed and later calls fail without
    // asking the cursor again.
    siblings_left_.back() = 0;
    return false;
  }
  --siblings_left_.back();
  current_ = ts_tree_cursor_current_node(&cursor_);
  return true;
}

bool TsCursor::goto_parent() {
  // The start node has no ancestors recorded, so the cursor never climbs above it.
  if (ancestors_.empty() || !ts_tree_cursor_goto_parent(&cursor_)) {
    return false;
  }
  current_ = ancestors_.back();
  ancestors_.pop_back();
  ancestor_notes_.pop_back();
  show_ancestors();
  siblings_left_.pop_back();
  return true;
}

} // namespace varnel::symbols
