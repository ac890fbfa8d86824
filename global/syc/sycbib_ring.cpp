// Ring links between the tasks of one engine: creation, draining and
// freeing (the item moves are inline in sycbib_internal.h).
#include <cstdlib>

#include "global/syc/sycbib_internal.h"

SycRing* syc_ring_new() {
  // Slot 0 starts with a null item; both positions start on it.
  return static_cast<SycRing*>(std::calloc(1, sizeof(SycRing)));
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

void syc_ring_free(SycRing* ring) {
  if (ring == nullptr) return;
  syc_item_free_payload(syc_ring_current(ring));
  SycItem item;
  while (ring->read != ring->write) {
    syc_ring_pop(ring, &item);
    syc_item_free_payload(syc_ring_current(ring));
  }
  std::free(ring);
}
