#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <tree_sitter/api.h>

#include "symbols/syntax_cursor.hpp"
#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// The ancestors of the node a walk is on, the root first, with what the walk has already learnt
// about them. The walk owns the ancestors and their notes, and points the path at them as it moves.
struct TsPath {
  const TSNode *ancestors = nullptr;
  // For each ancestor, whether it or one above it is of kind `memo_kind`: 1 yes, 0 no, -1 not yet
  // known; the walk sets an ancestor's note to -1 when it reaches the ancestor. Asking again below
  // the same ancestors then costs no second climb.
  std::int8_t *has_memo_kind = nullptr;
  // How many ancestors the node the walk is on has.
  std::size_t depth = 0;
  std::string_view memo_kind;
  // Ancestors whose kind was compared on behalf of `has_ancestor_of_kind`.
  std::uint64_t ancestor_kind_checks = 0;
  // The class `kind_classifier` gives each node type met so far, by the grammar's number for it
  // (`ts_node_symbol`, which `ts_language_symbol_name` names as `ts_node_type` does);
  // `unknown_kind_class` where none is known yet.
  KindClassifier kind_classifier = nullptr;
  std::vector<std::uint8_t> kind_classes;
  // A tree cursor reused to look through a node's children, so that a lookup allocates nothing
  // once the cursor has grown; deleted with the path.
  std::optional<TSTreeCursor> child_cursor;
  // The grammar's number of each field name asked for so far, which tree-sitter would otherwise
  // find by comparing the name with every field name of the grammar.
  std::vector<std::pair<std::string_view, TSFieldId>> field_ids;

  TsPath() = default;
  TsPath(const TsPath &) = delete;
  TsPath &operator=(const TsPath &) = delete;
  ~TsPath();
};

// Adapts a tree-sitter node to `SyntaxNode`; valid while the `TSTree` it came from lives, and, for
// a node that knows its path, until the walk that handed it out leaves it. A node found from
// such a node (a child under a field, a parent) shares the path's kept answers, not its ancestry.
class TsNode {
public:
  // Wraps `node`, which must not be a null node; its parent is searched for when asked.
  explicit TsNode(TSNode node) : node_(node) {}
  // Wraps `node`, whose ancestors are the first `depth` entries of `path`, so that `parent()` is
  // one step instead of a search down from the root.
  TsNode(TSNode node, TsPath &path, std::size_t depth) : node_(node), path_(&path), depth_(depth) {}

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
  // Appends all children in source order, through a tree cursor so that the cost stays linear.
  void append_children(std::vector<TsNode> &out) const;
  // Returns the first child, in order, whose kind is `kind`; none when there is none.
  std::optional<TsNode> child_of_kind(std::string_view kind) const;

  // Returns `classify(kind())`. Below a walk, the answer is kept per node type for the rest of
  // the walk, so that a matcher compares each kind's name once instead of once per node; the kept
  // answers serve one classifier at a time, the last one asked.
  std::uint8_t kind_class(KindClassifier classify) const {
    // Every node but the first of its type takes this path, which the walk asks of each node.
    if (path_ != nullptr && path_->kind_classifier == classify) {
      const TSSymbol symbol = ts_node_symbol(node_);
      if (symbol < path_->kind_classes.size() &&
          path_->kind_classes[symbol] != unknown_kind_class) {
        return path_->kind_classes[symbol];
      }
    }
    return classify_kind(classify);
  }

  // Tells whether some ancestor is of kind `kind`. Below a walk, the answer for each ancestor is
  // kept, so that nodes deep in one subtree do not each climb to the root; the kept answers serve
  // one kind at a time, the last one asked.
  bool has_ancestor_of_kind(std::string_view kind) const;

private:
  // The depth of a node off the path: one that shares the path's kept answers, but whose
  // ancestors are searched for.
  static constexpr std::size_t off_path = static_cast<std::size_t>(-1);

  // Wraps `found`, a node found from this one, with this node's kept answers.
  TsNode found_from_here(TSNode found) const {
    return path_ == nullptr ? TsNode(found) : TsNode(found, *path_, off_path);
  }
  bool on_path() const { return path_ != nullptr && depth_ != off_path; }

  // `kind_class` for a node type not classified yet, or outside a walk.
  std::uint8_t classify_kind(KindClassifier classify) const;

  TSNode node_;
  TsPath *path_ = nullptr;
  std::size_t depth_ = 0;
};

static_assert(SyntaxNode<TsNode>);

// Walks a tree-sitter tree with tree-sitter's own cursor, keeping the path from the starting node
// so that every node it hands out knows its ancestors. Owns the cursor; valid while the tree lives.
class TsCursor {
public:
  // Starts on `root`, which must not be a null node and counts as having no parent.
  explicit TsCursor(TSNode root);
  TsCursor(const TsCursor &) = delete;
  TsCursor &operator=(const TsCursor &) = delete;
  ~TsCursor();

  // Returns the current node, valid until the cursor leaves it.
  TsNode node() { return TsNode(current_, path_, path_.depth); }
  bool goto_first_child();
  bool goto_next_sibling();
  bool goto_parent();

  // Returns the ancestors whose kind was compared for nodes this cursor handed out.
  std::uint64_t ancestor_kind_checks() const { return path_.ancestor_kind_checks; }

private:
  // Points the path at the ancestors as they now stand.
  void show_ancestors();

  TSTreeCursor cursor_;
  TSNode current_;
  std::vector<TSNode> ancestors_;
  std::vector<std::int8_t> ancestor_notes_;
  TsPath path_;
  // How many siblings follow the current node and each of its ancestors below the start, so
  // that the cursor is never asked for a sibling that is not there: a failed step climbs back
  // through every hidden node on the way.
  std::vector<std::uint32_t> siblings_left_;
};

static_assert(SyntaxCursor<TsCursor>);

} // namespace varnel::symbols
