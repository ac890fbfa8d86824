// Ring links between the tasks of one engine: a fixed array of item
// headers; the writer pushes after the slot it wrote last, the reader pops
// the slot after the one it read last. Payloads move with the headers.
#include <cstdlib>

#include "global/syc/sycbib_internal.h"

namespace {

int next_slot(int slot) { return (slot + 1) % SYC_GO_MAX_ITEM; }

}  // namespace

SycRing* syc_ring_new() {
  // Slot 0 starts with a null item; both positions start on it.
  return static_cast<SycRing*>(std::calloc(1, sizeof(SycRing)));
}

int syc_ring_fill(const SycRing* ring) {
  return (ring->write - ring->read + SYC_GO_MAX_ITEM) % SYC_GO_MAX_ITEM;
}

int syc_ring_push(SycRing* ring, SycItem item) {
  const int slot = next_slot(ring->write);
  if (slot == ring->read) return -1;
  ring->slots[slot] = item;
  ring->write = slot;
  return syc_ring_fill(ring) >= SYC_RING_HIGH_MARK ? 1 : 0;
}

int syc_ring_pop(SycRing* ring, SycItem* item) {
  if (ring->read == ring->write) {
    *item = SycItem{SYC_NULL, 0, 0};
    return 1;
  }
  ring->read = next_slot(ring->read);
  *item = ring->slots[ring->read];
  return syc_ring_fill(ring) < SYC_RING_LOW_MARK ? 1 : 0;
}

SycItem* syc_ring_current(SycRing* ring) { return &ring->slots[ring->read]; }

void syc_ring_drop(SycRing* ring, bool up_to_fin) {
  syc_item_free_payload(syc_ring_current(ring));
  SycItem item;
  while (ring->read != ring->write) {
    syc_ring_pop(ring, &item);
    syc_item_free_payload(syc_ring_current(ring));
    if (up_to_fin && item.kind == SYC_FIN) break;
  }
}

void syc_ring_free(SycRing* ring) {
  if (ring == nullptr) return;
  syc_ring_drop(ring, false);
  std::free(ring);
}
