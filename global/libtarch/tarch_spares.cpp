// Nodes and links a stream keeps for reuse.
#include "global/libtarch/tarch_spares.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "global/libtarch/node.h"
#include "global/libtarch/tarch_alloc.h"

namespace {

// A kept block, chained through its first word.
struct spare {
  spare* next;
};

// Freed blocks of one size, at most `limit` of them.
struct spare_list {
  spare* first;
  int32_t count;

  // Pops the block given back last. Its size is not checked, so one list must only ever hold
  // blocks of one size.
  void* take(size_t size) {
    void* p = first;
    if (p != nullptr) {
      first = first->next;
      --count;
    } else {
      p = std::malloc(size);
      if (p == nullptr) return nullptr;
    }
    // Clears the chain pointer along with the old contents, so a reused block looks like a fresh
    // one.
    std::memset(p, 0, size);
    return p;
  }

  void give(void* p, int32_t limit) {
    // With a limit of 2048, a block given while 2048 are kept goes to free instead.
    if (count >= limit) {
      std::free(p);
      return;
    }
    first = new (p) spare{first};
    ++count;
  }

  void free_all() {
    while (first != nullptr) {
      // Read before the free, since the chain pointer lies inside the block.
      spare* next = first->next;
      std::free(first);
      first = next;
    }
    count = 0;
  }
};

}  // namespace

struct stream_spares {
  spare_list nodes;
  spare_list links;
};

namespace tarch {

namespace {

stream_spares* spares_of(const stream* s) { return s != nullptr ? s->spares : nullptr; }

template <class T>
T* take_from(spare_list* list) {
  return static_cast<T*>(list != nullptr ? list->take(sizeof(T)) : zeroed<T>());
}

void give_to(spare_list* list, void* p, int32_t limit) {
  if (list != nullptr)
    list->give(p, limit);
  else
    std::free(p);
}

}  // namespace

// Zeroed bytes already form two empty lists: null first, count 0.
stream_spares* spares_new() { return zeroed<stream_spares>(); }

void spares_free(stream_spares* spares) {
  if (spares == nullptr) return;
  spares->nodes.free_all();
  spares->links.free_all();
  std::free(spares);
}

node* take_node(stream* s) {
  stream_spares* sp = spares_of(s);
  return take_from<node>(sp != nullptr ? &sp->nodes : nullptr);
}

void give_node(node* n) {
  // Read before give_to, which frees the block or overwrites its first word.
  stream_spares* sp = spares_of(n->owner_stream);
  give_to(sp != nullptr ? &sp->nodes : nullptr, n, kKeptNodes);
}

xlink* take_link(const node* owner) {
  stream_spares* sp = spares_of(owner->owner_stream);
  return take_from<xlink>(sp != nullptr ? &sp->links : nullptr);
}

// Finds the stream through the link's owner, so a node's links must be given back before the node
// itself.
void give_link(xlink* l) {
  stream_spares* sp = spares_of(l->owner->owner_stream);
  give_to(sp != nullptr ? &sp->links : nullptr, l, kKeptLinks);
}

}  // namespace tarch
