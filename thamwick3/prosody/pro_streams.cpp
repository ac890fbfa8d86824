#include "thamwick3/prosody/pro_streams.h"

#include "global/libtarch/xlink.h"
#include "thamwick3/prosody/pro_cell_pool.h"

namespace {

bool is_cross_link(const node* n, const node* target, const stream* s) {
  return target != nullptr && target->owner_stream == s && target != n->parent && !node_is_child(n, target);
}

}  // namespace

int pro_link(node* a, node* b) {
  if (a == nullptr || b == nullptr || a == b) return 0;
  if (xlink_append(a, b) == nullptr) return 0;
  if (xlink_append(b, a) == nullptr) {
    xlink_remove(a, b, XLINK_PREV);
    return 0;
  }
  return 1;
}

node* pro_add_node(stream* s, node* parent, cell* c, bool owned) {
  if (s == nullptr || parent == nullptr) return nullptr;
  node* n = node_new(s, c, owned ? cell_free_value : nullptr, parent);
  if (n == nullptr) return nullptr;
  if (!pro_link(parent, n)) {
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
    if (is_cross_link(n, l->target, s)) out.push_back(l->target);
  }
  return out;
}

node* pro_link_to(const node* n, const stream* s) {
  if (n == nullptr) return nullptr;
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    if (is_cross_link(n, l->target, s)) return l->target;
  }
  return nullptr;
}
