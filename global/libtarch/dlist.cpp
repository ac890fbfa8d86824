// Streams: named trees of nodes with a cursor.
#include "global/libtarch/dlist.h"

#include <cstdlib>

#include "global/libtarch/cell.h"
#include "global/libtarch/tarch_alloc.h"
#include "global/libtarch/tarch_diag.h"
#include "global/libtarch/tarch_spares.h"
#include "global/libtarch/xlink.h"

using tarch::diag;
using tarch::kDiagOrigin;

namespace {

// The free callback doubles as the type tag of a node: stream_add_cell sets it, and copying and
// printing rely on it before casting the value to a cell.
bool is_cell_node(const node* n) { return n->free_fn == cell_free_value; }

// Copies n's subtree into stream dst, the copy at the given level. Values
// of cell nodes are copied as cells; other values are shared (the copy does
// not own them). Links of the copied nodes to streams other than the
// source are reproduced. The copy's root is not linked to a parent yet.
node* copy_subtree(const node* n, stream* dst, node* new_parent, int32_t level) {
  void* value = n->value;
  node_free_fn fn = n->free_fn;
  if (is_cell_node(n)) {
    value = n->value != nullptr ? cell_copy(static_cast<const cell*>(n->value)) : nullptr;
    // A null copy of a non-null cell means the copy failed. A cell node without a value is
    // legitimate and goes on with null.
    if (n->value != nullptr && value == nullptr) return nullptr;
  } else {
    // Without a callback the copied node never frees the shared value, which would otherwise be
    // released once per copy.
    fn = nullptr;
  }
  node* c = node_new(dst, value, fn, new_parent);
  if (c == nullptr) {
    // No node took over the cell copy, so it is released here. For shared values fn is null and
    // nothing is freed.
    if (fn != nullptr) fn(value);
    return nullptr;
  }
  c->level = level;
  const stream* src = n->owner_stream;
  // The links form a ring whose head, n->links, is no link itself. Walking it in order and
  // appending keeps the source's link order in the copy.
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    node* t = l->target;
    bool ok = true;
    if (t == n->parent) {
      // The top of the copy has no new parent, so its parent link is left out here; attach makes
      // that link later if the copy goes under a node.
      if (new_parent != nullptr) ok = xlink_append(c, new_parent) != nullptr;
    } else if (node_is_child(n, t)) {
      node* child = copy_subtree(t, dst, c, level + 1);
      ok = child != nullptr && xlink_append(c, child) != nullptr;
      // A child whose append failed is not yet reachable from c, so freeing c below would miss it.
      if (!ok && child != nullptr) node_free(child);
    } else if (t->owner_stream != src) {
      ok = xlink_append(c, t) != nullptr;
      // Links between streams go both ways. If the return link cannot be made, the forward one is
      // taken back so that no one-way link is left.
      if (ok && xlink_insert(t, c, 1) == nullptr) {
        xlink_remove(c, t, XLINK_PREV);
        ok = false;
      }
    }
    if (!ok) {
      // Detach from the new parent first so node_free leaves it alone.
      if (new_parent != nullptr) xlink_remove(c, new_parent, XLINK_PREV);
      c->parent = nullptr;
      node_free(c);
      return nullptr;
    }
  }
  return c;
}

// Links a detached subtree under s's current node.
int attach(stream* s, node* child, int position) {
  // On failure the parent is reset, so the caller gets back a detached subtree that it still has
  // to free.
  child->parent = s->current;
  if (!node_link(s->current, child, position)) {
    child->parent = nullptr;
    return 0;
  }
  return 1;
}

// A result of 0 means in every case that the caller still owns the value, whether the stream was
// null, memory ran out or the linking failed.
int add_node(stream* s, void* value, node_free_fn fn, int position) {
  if (s == nullptr) return 0;
  node* n = node_new(s, value, fn, s->current);
  if (n == nullptr) return 0;
  if (!node_link(s->current, n, position)) {
    n->free_fn = nullptr;  // the value stays with the caller on failure
    n->parent = nullptr;
    node_free(n);
    return 0;
  }
  return 1;
}

// Climbs from n to the top, and a node counts as part of its own subtree.
bool in_subtree(const node* root, const node* n) {
  for (; n != nullptr; n = n->parent)
    if (n == root) return true;
  return false;
}

// The parent is excluded, which matters when other is the node's own stream: child links then
// count, the link upwards does not.
bool links_to_other(const node* n, const xlink* l, const stream* other) {
  return l->target != nullptr && l->target->owner_stream == other && l->target != n->parent;
}

void print_location(const node* n, const char* prefix, FILE* out) {
  int32_t* loc = node_get_location(n);
  if (loc == nullptr) return;
  std::fputs(prefix, out);
  // The location is a list of pairs ended by -1, each a level and a link position, in the form
  // dlist_set_branch_pos reads. The caller of node_get_location owns the array.
  for (int32_t i = 0; loc[i] != -1; i += 2) std::fprintf(out, "{%d,%d}", loc[i], loc[i + 1]);
  std::free(loc);
}

// A stream holder without a tree yet, with its spares; NULL when memory
// runs out.
stream* new_holder(const char* name) {
  stream* s = tarch::zeroed<stream>();
  if (s == nullptr) return nullptr;
  s->spares = tarch::spares_new();
  if (s->spares == nullptr) {
    std::free(s);
    return nullptr;
  }
  // Only the pointer is kept, so the name must outlive the stream.
  s->name = name;
  return s;
}

// Frees a holder whose tree is gone.
void free_holder(stream* s) {
  tarch::spares_free(s->spares);
  std::free(s);
}

void print_node(const node* n, FILE* out) {
  print_location(n, "", out);
  std::fputc('\n', out);
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    std::fputc('\t', out);
    print_location(l->target, "->", out);
    if (l->target->owner_stream != n->owner_stream && l->target->owner_stream != nullptr)
      std::fprintf(out, " \"%s\"", l->target->owner_stream->name != nullptr
                                      ? l->target->owner_stream->name
                                      : "");
    std::fputc('\n', out);
  }
  if (is_cell_node(n)) cell_print(static_cast<const cell*>(n->value), out);
  // Children are printed in a second pass, after this node's links and value, so a node's own
  // lines stay together and come before its subtree.
  for (const xlink* l = n->links->next; l != n->links; l = l->next)
    if (node_is_child(n, l->target)) print_node(l->target, out);
}

}  // namespace

stream* stream_new(const char* name) {
  stream* s = new_holder(name);
  if (s == nullptr) return nullptr;
  s->root = node_new(s, nullptr, nullptr, nullptr);
  if (s->root == nullptr) {
    free_holder(s);
    return nullptr;
  }
  s->current = s->root;
  return s;
}

void stream_clear(stream* s) {
  if (s == nullptr) return;
  node* root = node_new(s, nullptr, nullptr, nullptr);
  if (root == nullptr) return;  // keep the old tree rather than lose the stream
  node_free(s->root);
  s->root = s->current = root;
}

void stream_free(stream* s) {
  if (s == nullptr) return;
  // The nodes go first, while the holder they refer to through owner_stream still exists.
  node_free(s->root);
  free_holder(s);
}

stream* stream_copy(const char* name, stream* source) {
  if (source == nullptr) return nullptr;
  stream* s = new_holder(name);
  if (s == nullptr) return nullptr;
  // The copy starts at the source's current node, not its root. That node becomes the root of the
  // new stream at level 0.
  s->root = copy_subtree(source->current, s, nullptr, 0);
  if (s->root == nullptr) {
    free_holder(s);
    return nullptr;
  }
  s->current = s->root;
  return s;
}

int stream_copy_node(stream* s, stream* source, int position) {
  if (s == nullptr || source == nullptr) return 0;
  // The subtree is copied in full before it is attached, so a stream may copy its current node
  // below itself without the copy running into its own result.
  node* c = copy_subtree(source->current, s, nullptr, s->current->level + 1);
  if (c == nullptr) return 0;
  if (!attach(s, c, position)) {
    node_free(c);
    return 0;
  }
  return 1;
}

int stream_move_node(stream* s, int position, stream* source, int mode) {
  if (s == nullptr || source == nullptr) return 0;
  // With s and source the same stream, the node to move is also the target, so the test below
  // always refuses; moves work only between two streams.
  node* n = source->current;
  node* parent = n->parent;
  // The root stays, and a node cannot go below itself.
  if (parent == nullptr || in_subtree(n, s->current)) return 0;
  xlink_remove_pair(parent, mode, n, XLINK_PREV);
  n->parent = nullptr;
  // The cursor must leave n, which now belongs to no place in the source tree. The parent is the
  // nearest node that stays.
  source->current = parent;
  // Owner and level are changed before linking, so the node already counts as one of s when it is
  // attached.
  node_set_stream(n, s, s->current->level + 1);
  if (!attach(s, n, position)) {
    // The node has already left its source and is not put back, so a 0 from here means it is gone,
    // unlike the refusals above, which change nothing.
    node_free(n);
    return 0;
  }
  return 1;
}

int stream_delete_node(stream* s, int mode) {
  if (s == nullptr) return 0;
  node* n = s->current;
  node* parent = n->parent;
  if (parent == nullptr) return 0;  // the root is cleared with stream_clear
  xlink_remove_pair(parent, mode, n, XLINK_PREV);
  // Moved before the node is freed, or the cursor would point to released memory.
  s->current = parent;
  node_free(n);
  return 1;
}

int stream_link_node(stream* s, stream* other, int position) {
  // Two cursors on the same node are refused, so a node is not linked to itself.
  if (s == nullptr || other == nullptr || s->current == other->current) return 0;
  return node_link(s->current, other->current, position);
}

int stream_unlink_node(stream* s, stream* other) {
  if (s == nullptr || other == nullptr) return 0;
  return node_unlink(s->current, other->current, XLINK_PREV);
}

int stream_has_link(stream* s, stream* other) {
  if (s == nullptr || other == nullptr) return 0;
  return xlink_find(s->current, other->current) != nullptr ? 1 : 0;
}

int stream_add_cell(stream* s, cell* c, int position) {
  // Once this returns 1 the node owns the cell and frees it. After a 0 the caller still has to.
  return add_node(s, c, cell_free_value, position);
}

int stream_add_child(stream* s, void* value, int position) {
  // The null callback leaves ownership of the value with the caller, who must keep it alive as
  // long as this stream or a copy of it may read it.
  return add_node(s, value, nullptr, position);
}

void stream_set_data(stream* s, void* value) {
  if (s == nullptr) return;
  node* n = s->current;
  // Setting the same pointer again must not free it. The callback stays in place, so on a cell
  // node the new value must be a cell that the node may free.
  if (n->value != value && n->free_fn != nullptr) n->free_fn(n->value);
  n->value = value;
}

void* stream_get_data(stream* s) { return s != nullptr ? s->current->value : nullptr; }

int stream_to_root(stream* s) {
  if (s == nullptr) return 0;
  s->current = s->root;
  return 1;
}

int stream_to_parent(stream* s) {
  if (s == nullptr || s->current->parent == nullptr) return 0;
  s->current = s->current->parent;
  return 1;
}

int stream_to_child(stream* s) {
  if (s == nullptr) return 0;
  node* t = s->current->current_link->target;
  // The current link may also lead to the parent or into another stream. Only a tree child is
  // entered, otherwise the cursor stays.
  if (!node_is_child(s->current, t)) return 0;
  s->current = t;
  return 1;
}

int stream_follow_link(stream* s, stream* other) {
  if (s == nullptr || other == nullptr) return 0;
  node* from = other->current;
  node* t = from->current_link->target;
  // The link is taken from the other stream's cursor and has to lead into s, whose cursor is the
  // one that moves.
  if (t == nullptr || t->owner_stream != s) return 0;
  // From level 1 to a target at level 3, the loop below sets the current links of the ancestors at
  // levels 2 and 1 and stops at level 0.
  const int32_t old_level = s->current->level;
  // Repair the path: the ancestors down from the old level point to it.
  for (node* c = t; c->parent != nullptr && c->parent->level >= old_level; c = c->parent) {
    xlink* l = xlink_find(c->parent, c);
    if (l != nullptr) c->parent->current_link = l;
  }
  xlink* back = xlink_find(t, from);
  // Selecting the link back to the starting node lets a follow in the opposite direction return
  // there. Without such a link the ring head is chosen, meaning no current link.
  t->current_link = back != nullptr ? back : t->links;
  s->current = t;
  return 1;
}

int stream_move_link(stream* s, int mode) {
  if (s == nullptr) return 0;
  return xlink_move(s->current, mode);
}

int32_t stream_num_links(stream* s) { return s != nullptr ? s->current->link_count : 0; }

int32_t stream_link_pos(stream* s) {
  if (s == nullptr) return 0;
  return xlink_position(s->current, s->current->current_link);
}

int stream_set_link(stream* s, int32_t n) {
  if (s == nullptr || n < 0 || n > s->current->link_count) return 0;
  // Position 0 deselects by pointing at the ring head. The result is 0 although the state has
  // changed, so 0 does not always mean a refusal.
  if (n == 0) {
    s->current->current_link = s->current->links;
    return 0;
  }
  s->current->current_link = xlink_nth(s->current, n);
  return 1;
}

int32_t stream_count_links_to(stream* s, stream* other) {
  if (s == nullptr || other == nullptr) return 0;
  const node* n = s->current;
  int32_t count = 0;
  for (const xlink* l = n->links->next; l != n->links; l = l->next)
    if (links_to_other(n, l, other)) ++count;
  return count;
}

int32_t stream_link_rank_to(stream* s, stream* other) {
  if (s == nullptr || other == nullptr) return 0;
  const node* n = s->current;
  int32_t rank = 0;
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    if (!links_to_other(n, l, other)) continue;
    ++rank;
    // The rank counts only links to the other stream: if the first link leads elsewhere and the
    // next two lead to other, the third link has rank 2. A current link that leads elsewhere gives
    // 0.
    if (l == n->current_link) return rank;
  }
  return 0;
}

int stream_set_link_to(stream* s, stream* other, int32_t n) {
  if (s == nullptr || other == nullptr || n < 0) return 0;
  node* cur = s->current;
  if (n == 0) {
    cur->current_link = cur->links;
    return 0;
  }
  for (xlink* l = cur->links->next; l != cur->links; l = l->next) {
    // n goes down only on a matching link, because the && skips the decrement otherwise. With n =
    // 2 the second link to other is selected.
    if (links_to_other(cur, l, other) && --n == 0) {
      cur->current_link = l;
      return 1;
    }
  }
  // There were fewer than n such links, and the current link is unchanged.
  return 0;
}

int32_t* stream_get_location(stream* s) {
  // The caller receives the array and releases it with free, as print_location does.
  return s != nullptr ? node_get_location(s->current) : nullptr;
}

int dlist_set_branch_pos(stream* s, const int32_t* location) {
  if (s == nullptr || location == nullptr) return 0;
  // For {0,2, 1,1, 2,0, -1} the walk takes link 2 of the root, then link 1 of that node, and stops
  // at level 2, where the 0 ends the path.
  node* n = s->root;
  for (int32_t i = 0; location[i] != -1; i += 2) {
    if (n->level != location[i]) break;
    // Only this pair moves the cursor. A list that reaches -1 without it falls through to the
    // message below.
    if (location[i + 1] == 0) {
      s->current = n;
      return 1;
    }
    xlink* l = xlink_nth(n, location[i + 1]);
    // The position counts all links of the node, so it may name a parent or a link to another
    // stream, which cannot be part of a path downwards.
    if (l == nullptr || !node_is_child(n, l->target)) break;
    // Current links are set on the way down, so a location that turns out bad further on leaves
    // these changed while the cursor stays where it was.
    n->current_link = l;
    n = l->target;
  }
  diag("%s (dlist_set_branch_pos): bad location\n", kDiagOrigin);
  return 0;
}

int32_t stream_subtree_size(stream* s) {
  return s != nullptr ? node_subtree_size(s->current) : 0;
}

const char* stream_name(stream* s) { return s != nullptr ? s->name : nullptr; }

void stream_print(stream* s, FILE* out) {
  if (s == nullptr || out == nullptr) return;
  std::fprintf(out, "\n#### Stream name: \"%s\" ####\n", s->name != nullptr ? s->name : "");
  print_location(s->current, "* Current node: ", out);
  std::fputc('\n', out);
  // Starts at the root whatever the cursor is, so the whole tree is shown and the cursor is not
  // moved.
  print_node(s->root, out);
}
