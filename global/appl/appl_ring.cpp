// A fixed ring of item headers that drops its oldest item when full.
#include <cstdlib>

#include "global/appl/appl.h"

SycItemRing* item_ring_new(int capacity) {
  if (capacity < 1) return nullptr;
  const size_t slots = static_cast<size_t>(capacity) + 1;
  void* block = std::calloc(1, sizeof(SycItemRing) + slots * sizeof(SycItem));
  if (block == nullptr) return nullptr;
  auto* ring = static_cast<SycItemRing*>(block);
  ring->slots = reinterpret_cast<SycItem*>(ring + 1);
  ring->write = 0;
  ring->read = 0;
  ring->last = capacity;
  return ring;
}

void item_ring_free(SycItemRing* ring) { std::free(ring); }

SycItem* item_ring_push(SycItemRing* ring, SycItem item) {
  SycItem* dropped = nullptr;
  const int next = ring->write == ring->last ? 0 : ring->write + 1;
  if (next == ring->read) {
    // Full: the oldest item gives way; its slot stays readable until the
    // next push.
    dropped = &ring->slots[ring->read];
    ring->read = ring->read == ring->last ? 0 : ring->read + 1;
  }
  ring->slots[ring->write] = item;
  ring->write = next;
  return dropped;
}

SycItem* item_ring_pop(SycItemRing* ring) {
  if (ring->read == ring->write) return nullptr;
  SycItem* slot = &ring->slots[ring->read];
  ring->read = ring->read == ring->last ? 0 : ring->read + 1;
  return slot;
}
