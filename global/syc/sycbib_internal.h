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
// Ring links.
SycRing* syc_ring_new();
// Pushes an item: -1 full, 1 when the fill level reached the high mark, else 0.
int syc_ring_push(SycRing* ring, SycItem item);
// Pops the oldest item into *item (a null item when empty); 1 when the ring
// was empty or the fill level fell below the low mark, else 0.
int syc_ring_pop(SycRing* ring, SycItem* item);
// Items waiting in the ring.
int syc_ring_fill(const SycRing* ring);
// The reader's current item (the slot last read).
SycItem* syc_ring_current(SycRing* ring);
// Frees the current item's payload, then pops and frees the items waiting,
// all of them or up to and including the first SYC_FIN when up_to_fin.
void syc_ring_drop(SycRing* ring, bool up_to_fin);
// Frees every payload still in the ring, then the ring.
void syc_ring_free(SycRing* ring);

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
