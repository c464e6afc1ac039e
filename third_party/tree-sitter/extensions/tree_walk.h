#ifndef VARNEL_TREE_SITTER_TREE_WALK_H_
#define VARNEL_TREE_SITTER_TREE_WALK_H_

#include <stdbool.h>
#include <stdint.h>

#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

// What `enter` asks of the walk once it has seen a node.
typedef enum {
  // Go on; the node needs no `leave`.
  VARNEL_TS_WALK_ON,
  // Go on, and call `leave` once every node below this one is done.
  VARNEL_TS_WALK_ON_AND_LEAVE,
  // Stop at once, with no further call of `enter` or `leave`.
  VARNEL_TS_WALK_STOP,
} VarnelTsWalkStep;

typedef struct VarnelTsWalk VarnelTsWalk;

// One walk over a tree: what it hands on, what it leaves out, and where it reports.
struct VarnelTsWalk {
  // One entry per node type, by the grammar's number for the type before its public mapping (an
  // alias's number where the node is aliased): zero for a type whose nodes are not handed to
  // `enter`. Types at or past `type_count` are handed on; NULL hands on every node. The caller
  // may change entries from within `enter`.
  const uint8_t *handed_types;
  uint32_t type_count;
  // 256 flags, one per byte value, or NULL. When set, a subtree whose bytes of `text` hold none of
  // the flagged bytes is left out with every node in it, unless the tree has a syntax error and
  // so does the subtree.
  const bool *trigger_bytes;
  const char *text;
  uint32_t text_length;
  VarnelTsWalkStep (*enter)(VarnelTsWalk *walk, TSNode node, TSSymbol type);
  void (*leave)(VarnelTsWalk *walk);
  void *payload;
  // Set for each call of `enter`, and valid during it: the ancestors of its node, the root first,
  // and one byte per ancestor for the caller's own notes, -1 until the caller writes it.
  const TSNode *ancestors;
  int8_t *ancestor_notes;
  uint32_t depth;
  // Counts the nodes not left out, handed on or not.
  uint64_t nodes_kept;
};

// Visits the nodes below and including `root` that tree-sitter's own cursor visits, in the same
// order and as the very same nodes, but for those `walk` leaves out, and hands each node of a
// handed type to `walk->enter`. Reads the runtime's tree directly: no node is made for a node
// that is not handed on, and a left-out subtree costs one step, hidden nodes included. Uses no
// recursion.
void varnel_ts_walk(TSNode root, VarnelTsWalk *walk);

#ifdef __cplusplus
}
#endif

#endif // VARNEL_TREE_SITTER_TREE_WALK_H_
