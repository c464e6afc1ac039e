#ifndef VARNEL_TREE_SITTER_VISIBLE_CHILDREN_H_
#define VARNEL_TREE_SITTER_VISIBLE_CHILDREN_H_

#include <stdint.h>

#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

// Writes the children of `node` that tree-sitter's own cursor and `ts_node_child` visit, as the
// very same nodes and in the same order, to `out`, which has room for `capacity` of them; returns
// how many there are, which may exceed `capacity` (the rest are then not written). There are
// `ts_node_child_count(node)` of them. Reads the runtime's tree directly: a walk over every node
// of a large tree then costs a fraction of what the cursor's steps cost.
uint32_t varnel_ts_node_visible_children(TSNode node, TSNode *out, uint32_t capacity);

#ifdef __cplusplus
}
#endif

#endif // VARNEL_TREE_SITTER_VISIBLE_CHILDREN_H_
