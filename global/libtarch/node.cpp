// Tree nodes and their two-way links.
#include "global/libtarch/node.h"

#include <cstdlib>

#include "global/libtarch/tarch_diag.h"
#include "global/libtarch/tarch_spares.h"
#include "global/libtarch/xlink.h"

using tarch::diag;
using tarch::kDiagOrigin;

node* node_new(stream* s, void* value, node_free_fn free_fn, node* parent) {
  node* n = tarch::take_node(s);
  if (n == nullptr) return nullptr;
  n->own_links.owner = n;
  n->own_links.prev = n->own_links.next = &n->own_links;
  n->links = &n->own_links;
  n->owner_stream = s;
  n->value = value;
  n->free_fn = free_fn;
  n->current_link = n->links;
  n->parent = parent;
  n->level = parent != nullptr ? parent->level + 1 : 0;
  return n;
}

namespace {

// Marks n and its subtree as doomed and chains them from *tail on, n
// first, then each child's subtree in order. Returns the new tail.
node** doom_subtree(node* n, node** tail) {
  n->doomed = true;
  n->doomed_next = nullptr;
  *tail = n;
  tail = &n->doomed_next;
  for (xlink* l = n->links->next; l != n->links; l = l->next) {
    node* t = l->target;
    if (!t->doomed && node_is_child(n, t)) tail = doom_subtree(t, tail);
  }
  return tail;
}

// Removes the links of undoomed nodes back to n (for each of n's links to
// such a node, its partner or else the first link back) and gives n's own
// links back without unlinking them: their targets are doomed or already
// free of n.
void drop_links(node* n) {
  for (xlink* l = n->links->next; l != n->links;) {
    xlink* next = l->next;
    node* t = l->target;
    if (!t->doomed) {
      xlink* back = l->partner != nullptr ? l->partner : xlink_find(t, n);
      if (back != nullptr) xlink_drop(t, back, XLINK_PREV);
    }
    tarch::give_link(l);
    l = next;
  }
}

}  // namespace

void node_free(node* n) {
  if (n == nullptr) return;
  // The whole subtree goes at once: links between two of its nodes need no
  // unlinking, only those to the rest of the world do.
  node* doomed = nullptr;
  doom_subtree(n, &doomed);
  for (node* d = doomed; d != nullptr; d = d->doomed_next)
    if (d->free_fn != nullptr) d->free_fn(d->value);
  for (node* d = doomed; d != nullptr; d = d->doomed_next) drop_links(d);
  while (doomed != nullptr) {
    node* d = doomed;
    doomed = d->doomed_next;
    if (d->links != &d->own_links) tarch::give_link(d->links);
    tarch::give_node(d);
  }
}

int node_link(node* a, node* b, int position) {
  xlink* la = xlink_insert(a, b, position);
  if (la == nullptr) return 0;
  if (xlink_insert(b, a, position) == nullptr) {
    xlink_remove(a, b, XLINK_PREV);
    return 0;
  }
  return 1;
}

int node_unlink(node* a, node* b, int mode) {
  return xlink_remove_pair(a, mode, b, mode);
}

void node_set_stream(node* n, stream* s, int32_t level) {
  // Links to nodes of the receiving stream go first.
  for (xlink* l = n->links->next; l != n->links;) {
    xlink* next = l->next;
    node* t = l->target;
    if (t->owner_stream == s && t != n->parent && !node_is_child(n, t)) node_unlink(n, t, XLINK_PREV);
    l = next;
  }
  // Children move with it (each still sees n in the old stream).
  for (xlink* l = n->links->next; l != n->links; l = l->next)
    if (node_is_child(n, l->target)) node_set_stream(l->target, s, level + 1);
  n->owner_stream = s;
  n->level = level;
}

int32_t node_subtree_size(const node* n) {
  int32_t size = 1;
  for (const xlink* l = n->links->next; l != n->links; l = l->next)
    if (node_is_child(n, l->target)) size += node_subtree_size(l->target);
  return size;
}

int32_t* node_get_location(const node* n) {
  if (n == nullptr) {
    diag("%s (node_get_location): no location for NULL node\n", kDiagOrigin);
    return nullptr;
  }
  int32_t depth = 0;
  for (const node* p = n; p->parent != nullptr; p = p->parent) ++depth;
  int32_t* loc = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (2 * (depth + 1) + 1)));
  if (loc == nullptr) return nullptr;
  // Filled from the node up.
  int32_t i = 2 * depth;
  loc[i] = n->level;
  loc[i + 1] = 0;
  loc[2 * (depth + 1)] = -1;
  for (const node* c = n; c->parent != nullptr; c = c->parent) {
    i -= 2;
    loc[i] = c->parent->level;
    loc[i + 1] = xlink_position(c->parent, xlink_find(c->parent, c));
  }
  return loc;
}
