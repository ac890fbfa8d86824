// The link lists of nodes.
#include "global/libtarch/xlink.h"

#include "global/libtarch/tarch_diag.h"
#include "global/libtarch/tarch_spares.h"

using tarch::diag;
using tarch::kDiagOrigin;

namespace {

xlink* new_link(node* owner, node* target) {
  xlink* l = tarch::take_link(owner);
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

// Pairs a new link with the target's newest unpaired link when that one
// points back; otherwise the new link is its owner's newest unpaired link.
void pair_new_link(xlink* l) {
  node* target = l->target;
  xlink* back = target != nullptr ? target->newest_link : nullptr;
  if (back != nullptr && back->target == l->owner && back->partner == nullptr) {
    l->partner = back;
    back->partner = l;
    --target->unpaired_links;
    target->newest_link = nullptr;
    return;
  }
  ++l->owner->unpaired_links;
  l->owner->newest_link = l;
}

// When small holds exactly one link to big and every link of big is paired,
// big's links to small are partners of small's links to big: the one link
// of small and its partner are then the first (and only) link of each side.
xlink* sole_paired_link(const node* small, const node* big) {
  if (big->unpaired_links != 0) return nullptr;
  xlink* found = nullptr;
  for (xlink* l = small->links->next; l != small->links; l = l->next) {
    if (l->target != big) continue;
    if (found != nullptr) return nullptr;
    found = l;
  }
  return found != nullptr && found->partner != nullptr ? found : nullptr;
}

}  // namespace

void xlink_drop(node* owner, xlink* l, int mode) {
  if (owner->current_link == l) xlink_move(owner, mode);
  l->prev->next = l->next;
  l->next->prev = l->prev;
  if (l->partner != nullptr) {
    l->partner->partner = nullptr;
    ++l->partner->owner->unpaired_links;
  } else {
    --owner->unpaired_links;
  }
  if (owner->newest_link == l) owner->newest_link = nullptr;
  tarch::give_link(l);
  --owner->link_count;
}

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
  pair_new_link(l);
  return l;
}

xlink* xlink_append(node* owner, node* target) {
  xlink* l = new_link(owner, target);
  if (l == nullptr) return nullptr;
  insert_after(owner->links->prev, l);
  ++owner->link_count;
  pair_new_link(l);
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
  xlink_drop(owner, l, mode);
  return 1;
}

int xlink_remove_pair(node* a, int mode_a, node* b, int mode_b) {
  // Scan the shorter list only; the partner is the link in the longer one.
  xlink* la = nullptr;
  xlink* lb = nullptr;
  if (a != b) {
    if (a->link_count <= b->link_count) {
      la = sole_paired_link(a, b);
      if (la != nullptr) lb = la->partner;
    } else {
      lb = sole_paired_link(b, a);
      if (lb != nullptr) la = lb->partner;
    }
  }
  if (la == nullptr) {
    const int ra = xlink_remove(a, b, mode_a);
    const int rb = xlink_remove(b, a, mode_b);
    return (ra != 0 && rb != 0) ? 1 : 0;
  }
  xlink_drop(a, la, mode_a);
  xlink_drop(b, lb, mode_b);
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
