#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "symbols/cmake_reader.hpp"
#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// Adapts a node of our CMake reader's tree to `SyntaxNode`; valid while the `CmakeTree` lives.
// Offsets and rows are narrowed to 32 bits like tree-sitter's, so the tree must come from a text
// shorter than 4 GiB.
class CmakeNodeRef {
public:
  // Refers to node `id` of `tree`, which must exist.
  CmakeNodeRef(const CmakeTree &tree, std::size_t id) : tree_(&tree), id_(id) {}

  // Returns the node kind, a static text.
  std::string_view kind() const { return node().kind; }
  bool is_named() const { return node().named; }
  bool has_error() const { return node().has_error; }
  std::uint32_t start_byte() const { return static_cast<std::uint32_t>(node().start_byte); }
  std::uint32_t end_byte() const { return static_cast<std::uint32_t>(node().end_byte); }
  std::uint32_t start_row() const { return static_cast<std::uint32_t>(node().start_row); }
  std::uint32_t end_row() const { return static_cast<std::uint32_t>(node().end_row); }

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
    for (const std::size_t child : cmake_children(*tree_, id_)) {
      out.emplace_back(*tree_, child);
    }
  }

private:
  const CmakeNode &node() const { return tree_->nodes[id_]; }

  const CmakeTree *tree_;
  std::size_t id_;
};

static_assert(SyntaxNode<CmakeNodeRef>);

} // namespace varnel::symbols
