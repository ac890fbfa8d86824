// Helpers shared by the units of the framework (not part of the module API).
#pragma once

#include <cstdlib>

#include "global/syc/sycengine.h"

// Origin note naming the task and the framework's source position.
#define SYC_BIB_WHERE(task) SycMsgWhere((task), "global/syc/sycbib", __LINE__)
#define SYC_MAIN_WHERE(task) SycMsgWhere((task), "global/syc/sycmain", __LINE__)
#define SYC_TASK_WHERE(task) SycMsgWhere((task), "global/syc/syctask", __LINE__)

// " in", "syn" or "out".
const char* syc_set_name(int set);

// Frees the payload block of an item that has one (length not 0, value
// set) and clears the item's length and value.
inline void syc_item_free_payload(SycItem* item) {
  if (item->length != 0 && item->value != 0) std::free(SycItemPayload(*item));
  item->length = 0;
  item->value = 0;
}

// ---------------------------------------------------------------------------
// Payload blocks. Every block is an ordinary malloc block (a module may
// free one itself); a block given back while it has room for
// SYC_PAYLOAD_BLOCK_SIZE bytes is kept as a spare of the engine. Without an
// engine (null) blocks are plain malloc and free.

// A block for a payload of size bytes (> 0): a spare when the payload fits
// one, else a new block; null when out of memory.
void* syc_payload_alloc(SycProcess* engine, int size);
// Gives a block back (null is ignored).
void syc_payload_release(SycProcess* engine, void* block);
// Frees the engine's spare blocks.
void syc_payload_spares_free(SycProcess* engine);

// syc_item_free_payload, the block given back to the engine.
inline void syc_item_release_payload(SycProcess* engine, SycItem* item) {
  if (item->length != 0 && item->value != 0) syc_payload_release(engine, SycItemPayload(*item));
  item->length = 0;
  item->value = 0;
}

// ---------------------------------------------------------------------------
// Ring links: a fixed array of item headers; the writer pushes after the
// slot it wrote last, the reader pops the slot after the one it read last.
// Payloads move with the headers. A push that finds every slot taken goes
// into the ring's overflow, which the pops move into the freed slots.
// A new ring, empty; with an engine, one of its spare rings when it has
// one (null when out of memory).
SycRing* syc_ring_new(SycProcess* engine = nullptr);

inline int syc_ring_next_slot(int slot) { return slot + 1 == SYC_GO_MAX_ITEM ? 0 : slot + 1; }

// Items waiting in the ring, its overflow included.
inline int syc_ring_fill(const SycRing* ring) {
  const int fill = ring->write - ring->read;
  return (fill < 0 ? fill + SYC_GO_MAX_ITEM : fill) + static_cast<int>(ring->overflow.size());
}

// Pushes an item: -1 when neither a slot nor the overflow can take it, 1
// when the fill level reached the high mark, else 0.
int syc_ring_push(SycRing* ring, SycItem item);

// Pops the oldest item into *item (a null item when empty); 1 when the ring
// was empty or the fill level fell below the low mark, else 0.
inline int syc_ring_pop(SycRing* ring, SycItem* item) {
  if (ring->read == ring->write) {
    *item = SycItem{SYC_NULL, 0, 0};
    return 1;
  }
  ring->read = syc_ring_next_slot(ring->read);
  *item = ring->slots[ring->read];
  if (!ring->overflow.empty()) {
    // The slot the reader left is free: the oldest waiting item takes it.
    ring->write = syc_ring_next_slot(ring->write);
    ring->slots[ring->write] = ring->overflow.front();
    ring->overflow.pop_front();
  }
  return syc_ring_fill(ring) < SYC_RING_LOW_MARK ? 1 : 0;
}

// The reader's current item (the slot last read).
inline SycItem* syc_ring_current(SycRing* ring) { return &ring->slots[ring->read]; }

// Gives the current item's payload back to the engine and clears the
// item's length and value.
inline void syc_ring_release_current(SycRing* ring, SycProcess* engine) {
  syc_item_release_payload(engine, syc_ring_current(ring));
}
// Releases the current item's payload, then pops and releases the items
// waiting, all of them or up to and including the first SYC_FIN when
// up_to_fin.
void syc_ring_drop(SycRing* ring, SycProcess* engine, bool up_to_fin);
// Frees every payload still in the ring, then the ring; with an engine
// that has room for it, the ring emptied becomes one of its spares.
void syc_ring_free(SycRing* ring, SycProcess* engine = nullptr);
// Frees the engine's spare rings.
void syc_ring_spares_free(SycProcess* engine);

// ---------------------------------------------------------------------------
// Descriptor input/output.

// Reads exactly n bytes (retrying short reads and interruptions). Returns n,
// the bytes read before the end of the input (0..n-1), or -1 on error.
long syc_fd_read_full(int fd, void* buffer, long n);
// Writes exactly n bytes, retrying writes that return 0 or would block.
// Returns n or -1 (errno set).
long syc_fd_write_full(int fd, const void* buffer, long n);
// 1 when a read would not block (data or end of input), 0 when it would,
// -1 on error.
int syc_fd_readable(int fd);

// ---------------------------------------------------------------------------
// Streams.

// 1 when the task has a status bit of 16 or more.
inline bool syc_stopped(const SycTask* task) { return (task->status & SYC_ST_STOP_MASK) != 0; }

// Notifies the master of a change of a task's flow (SMOD): what 1 input
// drained, 2 output full.
void syc_notify_flow(SycTask* task, int what, int flag);

// 1 for items whose payload holds in-process addresses (never written raw
// outside the process).
bool syc_item_carries_addresses(const SycItem& item);

// Engine clock helpers.
SycTime syc_time_add_ms(SycTime t, long ms);
// Negative, 0 or positive as a is before, equal to or after b.
int syc_time_cmp(SycTime a, SycTime b);
// b - a in milliseconds.
long syc_time_diff_ms(SycTime a, SycTime b);
