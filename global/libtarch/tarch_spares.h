// Nodes and links a stream keeps for reuse.
//
// A stream made by stream_new keeps the nodes and links freed in it, up to
// a bound, and hands them out again to node_new and the link functions: a
// tree rebuilt after every clear allocates nothing once its stream has held
// one as large. A node's storage goes back to the stream that owns the node,
// a link's to the stream of the node whose list holds it. Each kept block is
// a malloc block of its own, so a block may go back to another stream than
// the one it came from. A stream without spares (one not made by
// stream_new) and a node without a stream use malloc and free directly.
#pragma once

#include <cstdint>

struct node;
struct stream;
struct xlink;
struct stream_spares;

namespace tarch {

// Most nodes and links one stream keeps.
inline constexpr int32_t kKeptNodes = 2048;
inline constexpr int32_t kKeptLinks = 8192;

// An empty set of spares, NULL when memory runs out.
stream_spares* spares_new();
// Frees the kept blocks and the set.
void spares_free(stream_spares* spares);

// Zeroed storage for a node of s, NULL when memory runs out.
node* take_node(stream* s);
// Gives back the storage of a node (its owner stream read before anything
// else); the node's links must be gone.
void give_node(node* n);

// Zeroed storage for a link in the list of owner, NULL when memory runs out.
xlink* take_link(const node* owner);
// Gives back the storage of a link no longer in its owner's list.
void give_link(xlink* l);

}  // namespace tarch
