#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace varnel::symbols {

// Sorts a node kind into one of a matcher's classes, class 0 for the kinds it does nothing with
// and every class below `unknown_kind_class`.
using KindClassifier = std::uint8_t (*)(std::string_view kind);
inline constexpr std::uint8_t unknown_kind_class = 0xFF;

// The narrow view of a syntax node that the symbol walk and the rules read. tree-sitter nodes
// satisfy it through `TsNode` (ts_node.hpp) without copying the tree; a second node source (such
// as our own CMake reader) plugs in by giving its node handle the same members, then calling
// `index_syntax_tree` (symbol_walk.hpp) with a cursor over its tree (`ChildListCursor` serves any
// node type) and a `RuleTable` over that handle type.
//
// A node is a cheap copyable handle that stays valid while its tree lives; one handed out by a
// cursor may answer `parent()` from the cursor's path, and then only until the cursor leaves it.
// Rows are 0-based; byte offsets index the file text the tree was built from; `end_row` is the
// row of the position just past the node's last byte. `kind()` points into storage that outlives
// the tree (the grammar's static names, or the source's own static strings).
template <typename N>
concept SyntaxNode = std::copyable<N> &&
    requires(const N &node, std::string_view field, std::vector<N> &out) {
  { node.kind() } -> std::same_as<std::string_view>;
  { node.is_named() } -> std::same_as<bool>;
  { node.has_error() } -> std::same_as<bool>;
  { node.start_byte() } -> std::same_as<std::uint32_t>;
  { node.end_byte() } -> std::same_as<std::uint32_t>;
  { node.start_row() } -> std::same_as<std::uint32_t>;
  { node.end_row() } -> std::same_as<std::uint32_t>;
  // The parent, none for the root.
  { node.parent() } -> std::same_as<std::optional<N>>;
  // The first child under the grammar field `field`, none when there is none.
  { node.child_by_field(field) } -> std::same_as<std::optional<N>>;
  // Appends all children, named and anonymous, in source order.
  { node.append_children(out) } -> std::same_as<void>;
};

} // namespace varnel::symbols
