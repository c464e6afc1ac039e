#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace varnel::symbols {

// Marks the absence of a node id (the root's parent).
inline constexpr std::size_t no_cmake_node = std::numeric_limits<std::size_t>::max();

// One node of a CMake syntax tree, in the shape a tree-sitter grammar would give it.
struct CmakeNode {
  std::string_view kind;  // points into a static string literal
  bool named = true;      // false only for the "(" and ")" tokens of an argument list
  bool has_error = false; // set when this node or one of its descendants is malformed
  std::size_t parent = no_cmake_node;
  std::size_t first_child = 0; // index into CmakeTree::child_ids
  std::size_t child_count = 0;
  std::size_t start_byte = 0;
  std::size_t end_byte = 0;
  std::size_t start_row = 0; // 0-based
  std::size_t end_row = 0;   // row of the position just past the last byte
};

// Holds a whole CMake syntax tree: every node in one vector, node 0 being the root "source_file",
// and the children of each node as a contiguous run of `child_ids`.
struct CmakeTree {
  std::vector<CmakeNode> nodes;
  std::vector<std::size_t> child_ids;
};

// Reads CMake source text into a syntax tree; never fails: malformed text still yields a tree
// whose root has `has_error` set. The tree keeps no reference to `text`; its byte offsets index it.
CmakeTree read_cmake(std::string_view text);

// Returns the ids of the children of node `id`, in source order, borrowed from `tree`.
std::span<const std::size_t> cmake_children(const CmakeTree &tree, std::size_t id);

} // namespace varnel::symbols
