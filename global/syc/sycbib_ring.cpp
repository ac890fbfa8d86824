// Ring links between the tasks of one engine: creation, draining and
// freeing (the item moves are inline in sycbib_internal.h).
#include <new>

#include "global/syc/sycbib_internal.h"

SycRing* syc_ring_new(SycProcess* engine) {
  if (engine != nullptr && engine->ring_spares.count > 0) {
    return engine->ring_spares.rings[--engine->ring_spares.count];
  }
  // Slot 0 starts with a null item; both positions start on it.
  try {
    return new SycRing();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int syc_ring_push(SycRing* ring, SycItem item) {
  const int slot = syc_ring_next_slot(ring->write);
  if (slot != ring->read && ring->overflow.empty()) {
    ring->slots[slot] = item;
    ring->write = slot;
  } else {
    if (ring->overflow.size() >= static_cast<size_t>(SYC_RING_OVERFLOW_MAX)) return -1;
    try {
      ring->overflow.push_back(item);
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }
  return syc_ring_fill(ring) >= SYC_RING_HIGH_MARK ? 1 : 0;
}

void syc_ring_drop(SycRing* ring, SycProcess* engine, bool up_to_fin) {
  syc_ring_release_current(ring, engine);
  SycItem item;
  while (ring->read != ring->write) {
    syc_ring_pop(ring, &item);
    syc_ring_release_current(ring, engine);
    if (up_to_fin && item.kind == SYC_FIN) break;
  }
}

void syc_ring_free(SycRing* ring, SycProcess* engine) {
  if (ring == nullptr) return;
  syc_item_free_payload(syc_ring_current(ring));
  SycItem item;
  while (ring->read != ring->write) {
    syc_ring_pop(ring, &item);
    syc_item_free_payload(syc_ring_current(ring));
  }
  if (engine != nullptr && engine->ring_spares.count < SYC_RING_SPARES) {
    // As new: both positions on slot 0, which holds a null item.
    ring->read = ring->write = 0;
    ring->slots[0] = SycItem{};
    engine->ring_spares.rings[engine->ring_spares.count++] = ring;
    return;
  }
  delete ring;
}

void syc_ring_spares_free(SycProcess* engine) {
  SycRingSpares& spares = engine->ring_spares;
  while (spares.count > 0) delete spares.rings[--spares.count];
}
