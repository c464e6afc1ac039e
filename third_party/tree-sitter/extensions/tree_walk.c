// Built against the pinned runtime's own headers: it follows `ts_node_child`'s iteration (node.c)
// step for step, so it must be checked again whenever the runtime version changes.
#include "tree_walk.h"

#include <stddef.h>
#include <stdint.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "./alloc.h"
#include "./language.h"
#include "./length.h"
#include "./subtree.h"
#include "./tree.h"

// One node whose children are being visited: a visible node, or a hidden one whose children take
// its place among its parent's.
typedef struct {
  const Subtree *children;
  const TSSymbol *alias_sequence;
  // The position of the child at `child_index`, but for its padding when it is not the first.
  Length position;
  uint32_t child_count;
  uint32_t child_index;
  uint32_t structural_child_index;
  // Whether the node is visible, and so one of the ancestors handed to `enter`.
  bool visible;
  // Whether `enter` asked for `leave` once the node is done.
  bool leave;
} Frame;

// Sets of up to this many bytes are looked for sixteen bytes at a time.
#define VECTOR_SET_BYTES 8

// Answers whether byte ranges hold a flagged byte. Asked about ranges whose starts never decrease,
// as a pre-order walk's nodes are, it reads each byte of the text at most once.
typedef struct {
  const bool *flagged;
  const unsigned char *text;
  size_t length;
  // `next` is the first flagged byte at or after `scanned_from`; it answers for any start from
  // there up to itself. Nothing is scanned yet while `scanned_from` is SIZE_MAX.
  size_t scanned_from;
  size_t next;
  unsigned set_bytes;
#if defined(__SSE2__)
  __m128i set[VECTOR_SET_BYTES];
#endif
} TriggerScan;

static void start_trigger_scan(TriggerScan *scan, const VarnelTsWalk *walk) {
  scan->flagged = walk->trigger_bytes;
  scan->text = (const unsigned char *)walk->text;
  scan->length = walk->text_length;
  scan->scanned_from = SIZE_MAX;
  scan->next = 0;
  scan->set_bytes = 0;
  if (scan->flagged == NULL) {
    return;
  }
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (scan->flagged[byte]) {
#if defined(__SSE2__)
      if (scan->set_bytes < VECTOR_SET_BYTES) {
        scan->set[scan->set_bytes] = _mm_set1_epi8((char)byte);
      }
#endif
      ++scan->set_bytes;
    }
  }
}

// Returns the position of the first flagged byte at or after `at`, the text's length if none.
static size_t next_trigger(const TriggerScan *scan, size_t at) {
#if defined(__SSE2__)
  if (scan->set_bytes <= VECTOR_SET_BYTES) {
    for (; at + 16 <= scan->length; at += 16) {
      const __m128i block = _mm_loadu_si128((const __m128i *)(scan->text + at));
      __m128i hits = _mm_setzero_si128();
      for (unsigned i = 0; i < scan->set_bytes; ++i) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, scan->set[i]));
      }
      const unsigned mask = (unsigned)_mm_movemask_epi8(hits);
      if (mask != 0) {
        return at + (size_t)__builtin_ctz(mask);
      }
    }
  }
#endif
  while (at < scan->length && !scan->flagged[scan->text[at]]) {
    ++at;
  }
  return at;
}

static inline bool any_trigger_within(TriggerScan *scan, size_t start, size_t end) {
  if (end > scan->length) {
    end = scan->length;
  }
  if (start >= end) {
    return false;
  }
  if (start < scan->scanned_from || start > scan->next) {
    scan->scanned_from = start;
    scan->next = next_trigger(scan, start);
  }
  return scan->next < end;
}

typedef struct {
  VarnelTsWalk *walk;
  const TSTree *tree;
  TriggerScan scan;
  bool prune;
  // Only a tree with errors asks each subtree for its own.
  bool check_errors;
  // The frames of the nodes whose children are being visited, but for the innermost one.
  Frame *frames;
  uint32_t frame_count;
  uint32_t frame_capacity;
  TSNode *ancestors;
  int8_t *notes;
  uint32_t ancestor_capacity;
} Walk;

static inline bool kept(Walk *self, Subtree subtree, uint32_t start) {
  if (!self->prune || (self->check_errors && ts_subtree_error_cost(subtree) > 0)) {
    return true;
  }
  return any_trigger_within(&self->scan, start, (size_t)start + ts_subtree_size(subtree).bytes);
}

// Returns the frame that visits the children of `subtree`, which has some, from `position`, its
// own start.
static inline Frame frame_for(const Walk *self, Subtree subtree, Length position, bool visible,
                              bool leave) {
  const Frame frame = {ts_subtree_children(subtree),
                       ts_language_alias_sequence(self->tree->language, subtree.ptr->production_id),
                       position,
                       subtree.ptr->child_count,
                       0,
                       0,
                       visible,
                       leave};
  return frame;
}

static void suspend(Walk *self, Frame frame) {
  if (self->frame_count == self->frame_capacity) {
    self->frame_capacity = self->frame_capacity == 0 ? 64 : self->frame_capacity * 2;
    self->frames = ts_realloc(self->frames, self->frame_capacity * sizeof(Frame));
  }
  self->frames[self->frame_count++] = frame;
}

static void push_ancestor(Walk *self, TSNode node) {
  VarnelTsWalk *walk = self->walk;
  if (walk->depth == self->ancestor_capacity) {
    self->ancestor_capacity = self->ancestor_capacity == 0 ? 64 : self->ancestor_capacity * 2;
    self->ancestors = ts_realloc(self->ancestors, self->ancestor_capacity * sizeof(TSNode));
    self->notes = ts_realloc(self->notes, self->ancestor_capacity * sizeof(int8_t));
  }
  self->ancestors[walk->depth] = node;
  self->notes[walk->depth] = -1;
  ++walk->depth;
}

// Counts a visible node that is not left out, and hands it on when its type is handed on.
static inline VarnelTsWalkStep visit(Walk *self, TSNode node, TSSymbol type) {
  VarnelTsWalk *walk = self->walk;
  ++walk->nodes_kept;
  if (walk->handed_types != NULL && type < walk->type_count && walk->handed_types[type] == 0) {
    return VARNEL_TS_WALK_ON;
  }
  walk->ancestors = self->ancestors;
  walk->ancestor_notes = self->notes;
  return walk->enter(walk, node, type);
}

void varnel_ts_walk(TSNode root, VarnelTsWalk *walk) {
  Walk self = {0};
  self.walk = walk;
  self.tree = root.tree;
  self.prune = walk->trigger_bytes != NULL;
  start_trigger_scan(&self.scan, walk);
  walk->depth = 0;
  const Subtree root_subtree = *(const Subtree *)root.id;
  self.check_errors = self.prune && ts_subtree_error_cost(root_subtree) > 0;
  // Where `ts_node_start_byte` and `ts_node_start_point` read the node's start (node.c).
  const Length root_start = {root.context[0], {root.context[1], root.context[2]}};
  const TSSymbol root_type =
      root.context[3] ? (TSSymbol)root.context[3] : ts_subtree_symbol(root_subtree);
  if (!kept(&self, root_subtree, root_start.bytes)) {
    return;
  }
  VarnelTsWalkStep step = visit(&self, root, root_type);
  if (step == VARNEL_TS_WALK_STOP) {
    return;
  }
  if (ts_subtree_visible_child_count(root_subtree) == 0) {
    if (step == VARNEL_TS_WALK_ON_AND_LEAVE) {
      walk->leave(walk);
    }
    return;
  }
  push_ancestor(&self, root);
  Frame top = frame_for(&self, root_subtree, root_start, true, step == VARNEL_TS_WALK_ON_AND_LEAVE);
  for (;;) {
    if (top.child_index == top.child_count) {
      if (top.visible) {
        --walk->depth;
        if (top.leave) {
          walk->leave(walk);
        }
      }
      if (self.frame_count == 0) {
        break;
      }
      top = self.frames[--self.frame_count];
      continue;
    }
    const Subtree *child = &top.children[top.child_index];
    TSSymbol alias = 0;
    if (!ts_subtree_extra(*child)) {
      if (top.alias_sequence) {
        alias = top.alias_sequence[top.structural_child_index];
      }
      top.structural_child_index++;
    }
    if (top.child_index > 0) {
      top.position = length_add(top.position, ts_subtree_padding(*child));
    }
    const Length position = top.position;
    top.position = length_add(top.position, ts_subtree_size(*child));
    top.child_index++;
    if (!kept(&self, *child, position.bytes)) {
      continue;
    }
    if (ts_subtree_visible(*child) || alias) {
      // As `ts_node_new` (node.c) makes it.
      const TSNode node = {
          {position.bytes, position.extent.row, position.extent.column, alias}, child, self.tree};
      step = visit(&self, node, alias ? alias : ts_subtree_symbol(*child));
      if (step == VARNEL_TS_WALK_STOP) {
        break;
      }
      const bool leave = step == VARNEL_TS_WALK_ON_AND_LEAVE;
      if (ts_subtree_visible_child_count(*child) > 0) {
        push_ancestor(&self, node);
        suspend(&self, top);
        top = frame_for(&self, *child, position, true, leave);
      } else if (leave) {
        walk->leave(walk);
      }
    } else if (ts_subtree_visible_child_count(*child) > 0) {
      suspend(&self, top);
      top = frame_for(&self, *child, position, false, false);
    }
  }
  ts_free(self.frames);
  ts_free(self.ancestors);
  ts_free(self.notes);
  walk->ancestors = NULL;
  walk->ancestor_notes = NULL;
}
