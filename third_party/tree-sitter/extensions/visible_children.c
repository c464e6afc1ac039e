// Built against the pinned runtime's own headers: it follows `ts_node_child`'s iteration (node.c)
// step for step, so it must be checked again whenever the runtime version changes.
#include "visible_children.h"

#include <string.h>

#include "./alloc.h"
#include "./language.h"
#include "./length.h"
#include "./subtree.h"
#include "./tree.h"

// One node whose children are being listed: the node itself at the bottom of the stack, hidden
// nodes above it, whose own children take their place in the list.
typedef struct {
  Subtree parent;
  const TSSymbol *alias_sequence;
  Length position;
  uint32_t child_index;
  uint32_t structural_child_index;
} Frame;

static Frame frame_for(const TSTree *tree, const Subtree *subtree, Length position) {
  Frame frame = {*subtree, NULL, position, 0, 0};
  if (ts_subtree_child_count(*subtree) > 0) {
    frame.alias_sequence =
        ts_language_alias_sequence(tree->language, subtree->ptr->production_id);
  }
  return frame;
}

uint32_t varnel_ts_node_visible_children(TSNode node, TSNode *out, uint32_t capacity) {
  const TSTree *tree = node.tree;
  const Subtree *root = (const Subtree *)node.id;
  if (ts_subtree_child_count(*root) == 0) {
    return 0;
  }
  // Hidden nodes rarely nest more than a few deep; a deeper nesting moves to the heap.
  Frame local[32];
  Frame *stack = local;
  uint32_t stack_capacity = sizeof local / sizeof local[0];
  uint32_t depth = 0;
  // Where `ts_node_start_byte` and `ts_node_start_point` read the node's start (node.c).
  const Length start = {node.context[0], {node.context[1], node.context[2]}};
  stack[depth++] = frame_for(tree, root, start);
  uint32_t count = 0;
  while (depth > 0) {
    Frame *frame = &stack[depth - 1];
    if (frame->child_index == frame->parent.ptr->child_count) {
      // The parent's position already stands past the hidden node, whose extent is its children's.
      --depth;
      continue;
    }
    const Subtree *child = &ts_subtree_children(frame->parent)[frame->child_index];
    TSSymbol alias = 0;
    if (!ts_subtree_extra(*child)) {
      if (frame->alias_sequence) {
        alias = frame->alias_sequence[frame->structural_child_index];
      }
      frame->structural_child_index++;
    }
    if (frame->child_index > 0) {
      frame->position = length_add(frame->position, ts_subtree_padding(*child));
    }
    const Length child_position = frame->position;
    frame->position = length_add(frame->position, ts_subtree_size(*child));
    frame->child_index++;
    if (ts_subtree_visible(*child) || alias) {
      if (count < capacity) {
        out[count] = ts_node_new(tree, child, child_position, alias);
      }
      ++count;
    } else if (ts_subtree_child_count(*child) > 0 && child->ptr->visible_child_count > 0) {
      if (depth == stack_capacity) {
        const uint32_t grown = stack_capacity * 2;
        if (stack == local) {
          stack = ts_malloc(grown * sizeof(Frame));
          memcpy(stack, local, sizeof local);
        } else {
          stack = ts_realloc(stack, grown * sizeof(Frame));
        }
        stack_capacity = grown;
      }
      stack[depth++] = frame_for(tree, child, child_position);
    }
  }
  if (stack != local) {
    ts_free(stack);
  }
  return count;
}
