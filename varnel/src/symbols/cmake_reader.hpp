#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace varnel::symbols {

// Marks the absence of a node id (the root's parent).
inline constexpr std::uint32_t no_cmake_node = std::numeric_limits<std::uint32_t>::max();

// Every kind a CMake node can have, named as a tree-sitter grammar would name it.
inline constexpr std::array<std::string_view, 32> cmake_kind_names = {
    "source_file",
    "ERROR",
    "body",
    "normal_command",
    "identifier",
    "argument_list",
    "argument",
    "(",
    ")",
    "line_comment",
    "bracket_comment",
    "function_def",
    "function_command",
    "endfunction_command",
    "macro_def",
    "macro_command",
    "endmacro_command",
    "if_condition",
    "if_command",
    "elseif_command",
    "else_command",
    "endif_command",
    "foreach_loop",
    "foreach_command",
    "endforeach_command",
    "while_loop",
    "while_command",
    "endwhile_command",
    "block_def",
    "block_command",
    "endblock_command",
    "", // no node has it; a close command's table entry names no construct with it
};

// The kind of a CMake node, kept in one byte: deep files hold millions of nodes.
class CmakeKind {
public:
  // Returns the kind named `name`, which must be one of `cmake_kind_names`.
  static consteval CmakeKind named(std::string_view name) {
    for (std::size_t i = 0; i < cmake_kind_names.size(); ++i) {
      if (cmake_kind_names[i] == name) {
        return CmakeKind(static_cast<std::uint8_t>(i));
      }
    }
    throw "not a CMake node kind"; // a compile-time error when reached in a constant evaluation
  }

  // Returns the name, a static text.
  constexpr std::string_view name() const { return cmake_kind_names[index_]; }
  // Reads as its name wherever a text is expected.
  constexpr operator std::string_view() const { return name(); }

  friend constexpr bool operator==(CmakeKind kind, std::string_view name) {
    return kind.name() == name;
  }
  friend constexpr bool operator==(CmakeKind a, CmakeKind b) { return a.index_ == b.index_; }
  friend std::ostream &operator<<(std::ostream &out, CmakeKind kind);

private:
  explicit constexpr CmakeKind(std::uint8_t index) : index_(index) {}

  std::uint8_t index_ = 0;
};

// One node of a CMake syntax tree, in the shape a tree-sitter grammar would give it. Offsets, rows
// and ids are 32-bit like tree-sitter's, so the text must be shorter than 4 GiB.
struct CmakeNode {
  CmakeKind kind = CmakeKind::named("source_file");
  bool named = true;      // false only for the "(" and ")" tokens of an argument list
  bool has_error = false; // set when this node or one of its descendants is malformed
  std::uint32_t parent = no_cmake_node;
  std::uint32_t first_child = 0; // index into CmakeTree::child_ids
  std::uint32_t child_count = 0;
  std::uint32_t start_byte = 0;
  std::uint32_t end_byte = 0;
  std::uint32_t start_row = 0; // 0-based
  std::uint32_t end_row = 0;   // row of the position just past the last byte
};

// Holds a whole CMake syntax tree: every node, node 0 being the root "source_file", and the
// children of each node as a contiguous run of `child_ids`. The nodes are stored in chunks so that
// a growing tree is never copied whole.
struct CmakeTree {
  std::deque<CmakeNode> nodes;
  std::vector<std::uint32_t> child_ids;
};

// Reads CMake source text, shorter than 4 GiB, into a syntax tree; never fails: malformed text
// still yields a tree whose root has `has_error` set. The tree keeps no reference to `text`; its
// byte offsets index it.
CmakeTree read_cmake(std::string_view text);

// Returns the ids of the children of node `id`, in source order, borrowed from `tree`.
std::span<const std::uint32_t> cmake_children(const CmakeTree &tree, std::size_t id);

} // namespace varnel::symbols
