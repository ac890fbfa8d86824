// The linked structure the prosody stages share, and the few moves every
// stage makes on it.
//
// Six streams (global/libtarch) hold an utterance: "items" (the incoming
// records and kept items in order), "syntax", "punctuation", "words",
// "syllables" and "phonemes". Every node's value is a cell list. Links are
// kept in the order they were made, each appended at the end of both
// nodes' lists:
//   - a root's children, in order; the "words" root also links, in order
//     among its words, to the punctuation nodes; the "phonemes" root also
//     links, in order among its phonemes, to the "items" nodes of kept
//     items;
//   - a constituent links to its parent, its child constituents and the
//     words directly under it;
//   - a word links to its parent, its constituent and its syllables;
//   - a syllable links to its parent, its word and its phonemes;
//   - a phoneme links to its parent and its syllable (a pause phoneme a
//     stage inserts may have no syllable).
// A node's links into another stream are its cross links (pro_links).
#pragma once

#include <vector>

#include "global/libtarch/cell.h"
#include "global/libtarch/node.h"
#include "global/libtarch/xlink.h"

class ProsodyCellPool;

// The six streams of an utterance.
struct ProsodyStreams {
  stream* items;
  stream* syntax;
  stream* punctuation;
  stream* words;
  stream* syllables;
  stream* phonemes;
};

// The cell list a node holds (null for a root or a null node).
inline cell* pro_cell(const node* n) { return n != nullptr ? static_cast<cell*>(n->value) : nullptr; }

// Links a and b both ways, each link appended at the end of its node's
// list. 1, or 0 (nothing linked) when memory runs out.
inline int pro_link(node* a, node* b) {
  if (a == nullptr || b == nullptr || a == b) return 0;
  if (xlink_append(a, b) == nullptr) return 0;
  if (xlink_append(b, a) == nullptr) {
    xlink_remove(a, b, XLINK_PREV);
    return 0;
  }
  return 1;
}

// A new last child of parent (a node of s) holding c; the node frees c
// when owned. Null (c untouched) when memory runs out.
node* pro_add_node(stream* s, node* parent, cell* c, bool owned);

// Links n into owner's link list beside the anchor link (after it when side
// is 1, before it when 0) and owner into n's, leaving owner's link cursor
// where it was. False, with neither link kept, when memory runs out.
bool pro_link_beside(node* owner, node* n, xlink* anchor, int side);

// A new last child of parent holding an empty cell from the pool (or its
// own cell once the pool is used up). Null when memory runs out.
node* pro_new_node(ProsodyCellPool* pool, stream* s, node* parent);

// The children of n, in order.
std::vector<node*> pro_children(const node* n);

// True when target is a node of stream s that n links to other than its
// parent and children: a cross link of n into s.
inline bool pro_is_cross_link(const node* n, const node* target, const stream* s) {
  return target != nullptr && target->owner_stream == s && target != n->parent && !node_is_child(n, target);
}

// The nodes of stream s that n links to other than its parent and
// children, in order.
std::vector<node*> pro_links(const node* n, const stream* s);

// The first of them, or null.
inline node* pro_link_to(const node* n, const stream* s) {
  if (n == nullptr) return nullptr;
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    if (pro_is_cross_link(n, l->target, s)) return l->target;
  }
  return nullptr;
}

// Calls visit(target) for each node of stream s that n links to other than
// its parent and children, in order, without building a list (n and visit
// must leave n's links alone).
template <typename Visit>
void pro_visit_links(const node* n, const stream* s, Visit visit) {
  if (n == nullptr) return;
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    if (pro_is_cross_link(n, l->target, s)) visit(l->target);
  }
}
