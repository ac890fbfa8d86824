// Streams: named trees of nodes with a cursor.
//
// A stream owns its nodes. Its cursor is the current node; each node has
// its own link cursor. Positions: linking at 0 puts the new link before the
// current link, at 1 after it. Link cursor modes: 0 previous link, 1 next
// link, anything else back to the sentinel. Every operation answers 0 or
// NULL for a NULL stream.
#pragma once

#include <cstdint>
#include <cstdio>

#include "global/libtarch/node.h"

stream* stream_new(const char* name);
void stream_clear(stream* s);  // frees all nodes, gives the stream a new root
void stream_free(stream* s);

// New stream whose root is a copy of source's current node and subtree.
stream* stream_copy(const char* name, stream* source);
// Copies source's current node and subtree under s's current node.
int stream_copy_node(stream* s, stream* source, int position);
// Moves source's current node and subtree under s's current node.
int stream_move_node(stream* s, int position, stream* source, int mode);
// Frees the current node and its subtree; the cursor goes to the parent.
int stream_delete_node(stream* s, int mode);

int stream_link_node(stream* s, stream* other, int position);
int stream_unlink_node(stream* s, stream* other);
int stream_has_link(stream* s, stream* other);

// New child of the current node; the cursor does not move. A cell child is
// freed with cell_free, a plain value is left to its owner.
int stream_add_cell(stream* s, struct cell* c, int position);
int stream_add_child(stream* s, void* value, int position);

void stream_set_data(stream* s, void* value);
void* stream_get_data(stream* s);

int stream_to_root(stream* s);
int stream_to_parent(stream* s);
int stream_to_child(stream* s);
int stream_follow_link(stream* s, stream* other);
int stream_move_link(stream* s, int mode);

int32_t stream_num_links(stream* s);
int32_t stream_link_pos(stream* s);
int stream_set_link(stream* s, int32_t n);
int32_t stream_count_links_to(stream* s, stream* other);
int32_t stream_link_rank_to(stream* s, stream* other);
int stream_set_link_to(stream* s, stream* other, int32_t n);

// Location of the current node (see node_get_location); the caller frees it.
int32_t* stream_get_location(stream* s);
// Moves the cursor to a location; 1, or 0 (cursor unchanged) when the
// location does not fit the tree.
int dlist_set_branch_pos(stream* s, const int32_t* location);

int32_t stream_subtree_size(stream* s);
const char* stream_name(stream* s);
void stream_print(stream* s, FILE* out);
