// The link lists of nodes.
//
// Every function here works on one direction only (the list of one node),
// but xlink_remove_pair; node_link / node_unlink keep both directions
// together.
//
// A link made while the target's newest unpaired link points back to its
// owner is paired with that link. Pairs let a two-way removal find the link
// in a long list without scanning it, when the pair is the only link
// between the two nodes.
#pragma once

#include <cstdint>

#include "global/libtarch/node.h"

// Link cursor modes.
enum : int { XLINK_PREV = 0, XLINK_NEXT = 1, XLINK_HEAD = 2 };

// A new sentinel linking to itself, NULL when memory runs out.
xlink* xlink_new_sentinel(node* owner);

// Puts a new link of owner to target before (0) or after (1) the owner's
// current link; the link cursor does not move. NULL when memory runs out.
xlink* xlink_insert(node* owner, node* target, int position);

// Appends a new link of owner to target at the end of the list.
xlink* xlink_append(node* owner, node* target);

// Removes link l from its owner's list and gives its storage back; when it
// was the current link the cursor moves by mode first.
void xlink_drop(node* owner, xlink* l, int mode);

// Removes the first link of owner to target. When it was the current link
// the cursor moves by mode first. 1, or 0 when there is no such link.
int xlink_remove(node* owner, node* target, int mode);

// Removes the first link of a to b (the cursor moving by mode_a) and the
// first link of b to a (by mode_b). 1 when both links existed.
int xlink_remove_pair(node* a, int mode_a, node* b, int mode_b);

// Moves the owner's link cursor: XLINK_PREV, XLINK_NEXT, anything else back
// to the sentinel. 1 when the cursor is on a real link afterwards.
int xlink_move(node* owner, int mode);

// First link of owner to target, or NULL.
xlink* xlink_find(const node* owner, const node* target);

// 1-based position of link in its owner's list; 0 for the sentinel.
int32_t xlink_position(const node* owner, const xlink* link);

// The n-th link (from 1), or NULL outside 1..link_count.
xlink* xlink_nth(const node* owner, int32_t n);
