// Tree nodes and their two-way links.
//
// A node belongs to one stream and carries one value (a cell or a caller's
// value) with an optional free callback. Nodes are joined by links: linking
// two nodes puts a link in each node's list. The children of a node are the
// nodes linked to it whose parent it is (same stream, one level below);
// every other link is a cross link, usually to a node of another stream.
#pragma once

#include <cstdint>

struct node;
struct stream;
struct stream_spares;

typedef void (*node_free_fn)(void* value);

// One link of a node's circular, doubly linked link list. The list's
// sentinel ("head/tail blocker") has no target.
struct xlink {
  node* owner;
  node* target;
  xlink* prev;
  xlink* next;
  xlink* partner;  // the link back from the target, when the two were paired
};

struct node {
  stream* owner_stream;
  void* value;
  node_free_fn free_fn;  // called with value when the node is freed; may be NULL
  xlink* links;          // sentinel of the link list
  xlink* current_link;   // link cursor; the sentinel when before the first link
  node* parent;
  int32_t level;         // 0 at the root
  int32_t link_count;
  int32_t unpaired_links;  // links of the list without a partner
  xlink* newest_link;      // the newest unpaired link, while it is one
  node* doomed_next;       // while node_free frees the node's tree: the next node to free
  bool doomed;             // set by node_free on every node it is about to free
  xlink own_links;       // the storage of the sentinel `links` points to
};

// A named tree with a cursor.
struct stream {
  const char* name;  // owned by the caller
  node* root;
  node* current;
  stream_spares* spares = nullptr;  // freed nodes and links kept for reuse (tarch_spares.h)
};

// Creates an unlinked node of stream s one level below parent (level 0
// without a parent). NULL when memory runs out.
node* node_new(stream* s, void* value, node_free_fn free_fn, node* parent);

// Frees the node's subtree (children first), calls the free callback on
// the value, removes every link to the node from both lists and frees it.
void node_free(node* n);

// Links a and b both ways, each new link put before (position 0) or after
// (position 1) the node's current link. 1, or 0 when memory runs out.
int node_link(node* a, node* b, int position);

// Removes the first link of a to b and of b to a; a link cursor on a
// removed link first moves by mode. 1 when both links existed.
int node_unlink(node* a, node* b, int mode);

// True when target is a child of n.
inline bool node_is_child(const node* n, const node* target) {
  return target != nullptr && target->parent == n && target->owner_stream == n->owner_stream;
}

// Gives the node and its subtree to stream s, the node at the given level:
// links of the moved nodes to nodes of s are removed first.
void node_set_stream(node* n, stream* s, int32_t level);

// Number of nodes of the subtree, n included.
int32_t node_subtree_size(const node* n);

// Location of the node: {level, link position} pairs from the root down,
// the node's own pair with position 0, ended by -1. Allocated with malloc
// (the caller frees it); NULL for a NULL node or when memory runs out.
int32_t* node_get_location(const node* n);
