/*
 * Adds nodes to the streams of an utterance and lists what a node is linked to. Adding makes the
 * node first and then links it both ways; if a step fails, the earlier ones are undone, so the
 * caller gets a fully linked node or null. The lists are copies, so links may be changed while
 * going through one.
 */
#include "thamwick3/prosody/pro_streams.h"

#include "global/libtarch/xlink.h"
#include "thamwick3/prosody/pro_cell_pool.h"

node* pro_add_node(stream* s, node* parent, cell* c, bool owned) {
  if (s == nullptr || parent == nullptr) return nullptr;
  node* n = node_new(s, c, owned ? cell_free_value : nullptr, parent);
  if (n == nullptr) return nullptr;
  if (!pro_link(parent, n)) {
    // The value still belongs to the caller after a failure, so the node must not free it.
    n->free_fn = nullptr;
    n->parent = nullptr;
    node_free(n);
    return nullptr;
  }
  return n;
}

bool pro_link_beside(node* owner, node* n, xlink* anchor, int side) {
  xlink* saved = owner->current_link;
  owner->current_link = anchor;
  const bool inserted = xlink_insert(owner, n, side) != nullptr;
  // Restored before the result is tested, so a failed insertion leaves the cursor alone too.
  owner->current_link = saved;
  if (!inserted) return false;
  if (xlink_append(n, owner) == nullptr) {
    xlink_remove(owner, n, XLINK_HEAD);
    return false;
  }
  return true;
}

node* pro_new_node(ProsodyCellPool* pool, stream* s, node* parent) {
  if (pool == nullptr || s == nullptr || parent == nullptr) return nullptr;
  node* n = pool->new_node(s, parent);
  if (n == nullptr) return nullptr;
  if (!pro_link(parent, n)) {
    n->parent = nullptr;
    node_free(n);  // a pool cell stays with the pool; an own cell goes with the node
    return nullptr;
  }
  return n;
}

std::vector<node*> pro_children(const node* n) {
  std::vector<node*> out;
  if (n == nullptr) return out;
  // An upper bound, since parent and cross links are counted as well.
  out.reserve(static_cast<size_t>(n->link_count));
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    if (node_is_child(n, l->target)) out.push_back(l->target);
  }
  return out;
}

std::vector<node*> pro_links(const node* n, const stream* s) {
  std::vector<node*> out;
  if (n == nullptr) return out;
  out.reserve(static_cast<size_t>(n->link_count));
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    if (pro_is_cross_link(n, l->target, s)) out.push_back(l->target);
  }
  return out;
}
