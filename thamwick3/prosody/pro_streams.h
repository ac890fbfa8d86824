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
int pro_link(node* a, node* b);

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

// The nodes of stream s that n links to other than its parent and
// children, in order.
std::vector<node*> pro_links(const node* n, const stream* s);

// The first of them, or null.
node* pro_link_to(const node* n, const stream* s);

// Calls visit(target) for each node of stream s that n links to other than
// its parent and children, in order, without building a list (n and visit
// must leave n's links alone).
template <typename Visit>
void pro_visit_links(const node* n, const stream* s, Visit visit) {
  if (n == nullptr) return;
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    node* t = l->target;
    if (t != nullptr && t->owner_stream == s && t != n->parent && !node_is_child(n, t)) visit(t);
  }
}
