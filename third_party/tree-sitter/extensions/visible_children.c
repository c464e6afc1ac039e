// Built against the pinned runtime's own headers: it follows `ts_node_child`'s iteration (node.c)
// step for step, so it must be checked again whenever the runtime version changes.
#include "visible_children.h"

#include <string.h>

#include "./alloc.h"
#include "./language.h"
#include "./length.h"
#include "./subtree.h"
#include "./tree.h"

// One node whose children are being listed: the node itself at the bottom, hidden nodes above it,
// whose own children take their place in the list. The innermost one is a local of its own, which
// the compiler keeps in registers; the outer ones wait on a stack.
typedef struct {
  const Subtree *children;
  uint32_t child_count;
  const TSSymbol *alias_sequence;
  Length position;
  uint32_t child_index;
  uint32_t structural_child_index;
} Frame;

// Returns the frame that lists the children of `subtree`, which has some, starting at `position`.
static Frame frame_for(const TSTree *tree, Subtree subtree, Length position) {
  const Frame frame = {ts_subtree_children(subtree),
                       subtree.ptr->child_count,
                       ts_language_alias_sequence(tree->language, subtree.ptr->production_id),
                       position,
                       0,
                       0};
  return frame;
}

uint32_t varnel_ts_node_visible_children(TSNode node, TSNode *out, uint32_t capacity) {
  const TSTree *tree = node.tree;
  const Subtree root = *(const Subtree *)node.id;
  if (ts_subtree_child_count(root) == 0) {
    return 0;
  }
  // Hidden nodes rarely nest more than a few deep; a deeper nesting moves to the heap.
  Frame local[32];
  Frame *stack = local;
  uint32_t stack_capacity = sizeof local / sizeof local[0];
  uint32_t depth = 0;
  // Where `ts_node_start_byte` and `ts_node_start_point` read the node's start (node.c).
  const Length start = {node.context[0], {node.context[1], node.context[2]}};
  Frame frame = frame_for(tree, root, start);
  uint32_t count = 0;
  for (;;) {
    if (frame.child_index == frame.child_count) {
      if (depth == 0) {
        break;
      }
      // The outer node's position already stands past the hidden node, whose extent is its
      // children's.
      frame = stack[--depth];
      continue;
    }
    const Subtree *child = &frame.children[frame.child_index];
    TSSymbol alias = 0;
    if (!ts_subtree_extra(*child)) {
      if (frame.alias_sequence) {
        alias = frame.alias_sequence[frame.structural_child_index];
      }
      frame.structural_child_index++;
    }
    if (frame.child_index > 0) {
      frame.position = length_add(frame.position, ts_subtree_padding(*child));
    }
    const Length child_position = frame.position;
    frame.position = length_add(frame.position, ts_subtree_size(*child));
    frame.child_index++;
    if (ts_subtree_visible(*child) || alias) {
      if (count < capacity) {
        // As `ts_node_new` (node.c) makes it.
        TSNode *listed = &out[count];
        listed->context[0] = child_position.bytes;
        listed->context[1] = child_position.extent.row;
        listed->context[2] = child_position.extent.column;
        listed->context[3] = alias;
        listed->id = child;
        listed->tree = tree;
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
      stack[depth++] = frame;
      frame = frame_for(tree, *child, child_position);
    }
  }
  if (stack != local) {
    ts_free(stack);
  }
  return count;
}
