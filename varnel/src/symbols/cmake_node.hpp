#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "symbols/cmake_reader.hpp"
#include "symbols/syntax_cursor.hpp"
#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// Adapts a node of our CMake reader's tree to `SyntaxNode`; valid while the `CmakeTree` lives.
class CmakeNodeRef {
public:
  // Refers to node `id` of `tree`, which must exist.
  CmakeNodeRef(const CmakeTree &tree, std::uint32_t id) : tree_(&tree), id_(id) {}

  // Returns the node kind, a static text.
  std::string_view kind() const { return node().kind.name(); }
  bool is_named() const { return node().named; }
  bool has_error() const { return node().has_error; }
  std::uint32_t start_byte() const { return node().start_byte; }
  std::uint32_t end_byte() const { return node().end_byte; }
  std::uint32_t start_row() const { return node().start_row; }
  std::uint32_t end_row() const { return node().end_row; }

  // Returns the parent, none for the root.
  std::optional<CmakeNodeRef> parent() const {
    if (node().parent == no_cmake_node) {
      return std::nullopt;
    }
    return CmakeNodeRef(*tree_, node().parent);
  }

  // Returns none: the reader's nodes carry no fields, since no CMake rule looks one up.
  std::optional<CmakeNodeRef> child_by_field(std::string_view) const { return std::nullopt; }

  // Appends all children, named and anonymous, in source order.
  void append_children(std::vector<CmakeNodeRef> &out) const {
    for (const std::uint32_t child : cmake_children(*tree_, id_)) {
      out.emplace_back(*tree_, child);
    }
  }

  // Returns the first child, in order, whose kind is `kind`; none when there is none.
  std::optional<CmakeNodeRef> child_of_kind(std::string_view kind) const {
    for (const std::uint32_t child : cmake_children(*tree_, id_)) {
      if (tree_->nodes[child].kind == kind) {
        return CmakeNodeRef(*tree_, child);
      }
    }
    return std::nullopt;
  }

private:
  const CmakeNode &node() const { return tree_->nodes[id_]; }

  const CmakeTree *tree_;
  std::uint32_t id_;
};

static_assert(SyntaxNode<CmakeNodeRef>);

// Walks a `CmakeTree` from its root, keeping only the position of each node of the current path
// among its siblings: a few bytes per level, so that deep nesting costs little beside the tree.
class CmakeCursor {
public:
  explicit CmakeCursor(const CmakeTree &tree) : tree_(&tree) {}

  CmakeNodeRef node() const { return CmakeNodeRef(*tree_, id_); }

  bool goto_first_child() {
    const CmakeNode &current = tree_->nodes[id_];
    if (current.child_count == 0) {
      return false;
    }
    slots_.push_back(current.first_child);
    id_ = tree_->child_ids[current.first_child];
    return true;
  }

  bool goto_next_sibling() {
    if (slots_.empty()) {
      return false;
    }
    const CmakeNode &parent = tree_->nodes[tree_->nodes[id_].parent];
    const std::uint32_t next = slots_.back() + 1;
    if (next >= parent.first_child + parent.child_count) {
      return false;
    }
    slots_.back() = next;
    id_ = tree_->child_ids[next];
    return true;
  }

  bool goto_parent() {
    if (slots_.empty()) {
      return false;
    }
    slots_.pop_back();
    id_ = tree_->nodes[id_].parent;
    return true;
  }

private:
  const CmakeTree *tree_;
  std::uint32_t id_ = 0;
  // For each level below the root, the current node's position in `child_ids`.
  std::vector<std::uint32_t> slots_;
};

static_assert(SyntaxCursor<CmakeCursor>);

} // namespace varnel::symbols
