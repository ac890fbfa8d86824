// The link lists of nodes.
#include "global/libtarch/xlink.h"

#include <cstdlib>

#include "global/libtarch/tarch_alloc.h"
#include "global/libtarch/tarch_diag.h"

using tarch::diag;
using tarch::kDiagOrigin;

namespace {

xlink* new_link(node* owner, node* target) {
  xlink* l = tarch::zeroed<xlink>();
  if (l == nullptr) return nullptr;
  l->owner = owner;
  l->target = target;
  return l;
}

void insert_after(xlink* at, xlink* l) {
  l->prev = at;
  l->next = at->next;
  at->next->prev = l;
  at->next = l;
}

}  // namespace

xlink* xlink_new_sentinel(node* owner) {
  xlink* s = new_link(owner, nullptr);
  if (s != nullptr) s->prev = s->next = s;
  return s;
}

xlink* xlink_insert(node* owner, node* target, int position) {
  xlink* l = new_link(owner, target);
  if (l == nullptr) return nullptr;
  xlink* cur = owner->current_link;
  insert_after(position == 0 ? cur->prev : cur, l);
  ++owner->link_count;
  return l;
}

xlink* xlink_append(node* owner, node* target) {
  xlink* l = new_link(owner, target);
  if (l == nullptr) return nullptr;
  insert_after(owner->links->prev, l);
  ++owner->link_count;
  return l;
}

int xlink_move(node* owner, int mode) {
  if (mode == XLINK_PREV)
    owner->current_link = owner->current_link->prev;
  else if (mode == XLINK_NEXT)
    owner->current_link = owner->current_link->next;
  else
    owner->current_link = owner->links;
  return owner->current_link->target != nullptr ? 1 : 0;
}

int xlink_remove(node* owner, node* target, int mode) {
  xlink* l = xlink_find(owner, target);
  if (l == nullptr) {
    diag("%s (xlink_remove): link to node doesn't exist\n", kDiagOrigin);
    return 0;
  }
  if (owner->current_link == l) xlink_move(owner, mode);
  l->prev->next = l->next;
  l->next->prev = l->prev;
  std::free(l);
  --owner->link_count;
  return 1;
}

xlink* xlink_find(const node* owner, const node* target) {
  for (xlink* l = owner->links->next; l != owner->links; l = l->next)
    if (l->target == target) return l;
  return nullptr;
}

int32_t xlink_position(const node* owner, const xlink* link) {
  int32_t pos = 1;
  for (const xlink* l = owner->links->next; l != owner->links; l = l->next, ++pos)
    if (l == link) return pos;
  return 0;
}

xlink* xlink_nth(const node* owner, int32_t n) {
  if (n < 1 || n > owner->link_count) return nullptr;
  xlink* l = owner->links->next;
  while (--n > 0) l = l->next;
  return l;
}
