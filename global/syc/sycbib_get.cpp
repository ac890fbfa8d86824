// Reading items: SycGet and the operations on the payload of the item just
// read (SycRead, SycKeep, SycRelease), and SycPurge.
//
// A payload item comes back with its payload still on the input: the
// task's pending count (in_state) tells how many payload bytes are still
// there. Descriptor inputs in native order leave them in the descriptor;
// descriptor inputs in the other byte order hold the whole converted item
// in the stream record; ring inputs hold it in the ring's current slot.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/byteio.h"
#include "global/syc/sycitemtext.h"
#include "global/syc/sycbib_internal.h"

namespace {

// Delivers one item per call from a descriptor, a line reader or a ring, and lets the caller copy,
// take over or skip its payload. SycGet first skips what the previous item left, then reads the
// next item and sets in_state to its payload size; SycRead counts that down, and SycKeep or
// SycRelease bring it to 0. On native-order descriptors in_state must match the bytes really left,
// or the next head is read from the wrong place. Faults set bits in the task's status, after which
// SycGet returns null items. SycPurge empties an input, partly by calling SycGet in a loop.
constexpr long kDiscardPiece = 512;

bool is_fd_method(int method) { return method >= SYC_ITF_FD && method <= SYC_ITF_FD_NONE; }

SycFdStream* fd_stream(SycTask* task) { return static_cast<SycFdStream*>(task->in_stream); }
SycRing* ring_stream(SycTask* task) { return static_cast<SycRing*>(task->in_stream); }

void input_fault(SycTask* task, uint32_t status, const char* text) {
  SYC_BIB_WHERE(task);
  SycMsg(task->engine, 4, "%s", text);
  task->status |= status;
}

// The block that holds the current payload for other-order descriptors and
// rings (null for the other inputs).
SycItem* held_item(SycTask* task) {
  if (task->in_method == SYC_ITF_BUFT) return syc_ring_current(ring_stream(task));
  if (is_fd_method(task->in_method) && !fd_stream(task)->same_order) return &fd_stream(task)->pending;
  return nullptr;
}

// Discards up to n bytes of a native-order descriptor; with wait set reads
// to the end, else only what is available now. Returns 1, or 0 when the
// input ended or failed first.
int discard_bytes(int fd, long n, bool wait) {
  char piece[kDiscardPiece];
  while (n > 0) {
    if (!wait && syc_fd_readable(fd) != 1) return 1;
    long want = std::min(n, kDiscardPiece);
    long got = wait ? syc_fd_read_full(fd, piece, want) : ::read(fd, piece, static_cast<size_t>(want));
    if (got <= 0) return 0;
    n -= got;
  }
  return 1;
}

// Skips the payload still pending; failures set the status given.
void skip_pending(SycTask* task, uint32_t fail_status, const char* read_fail_text) {
  const int pending = task->in_state;
  if (pending <= 0) return;
  // Cleared before the skipping starts, so a failure leaves no pending count behind and the same
  // skip is not tried twice.
  task->in_state = 0;
  if (SycItem* held = held_item(task)) {
    syc_item_release_payload(task->engine, held);
    return;
  }
  if (!is_fd_method(task->in_method)) return;
  SycFdStream* fd = fd_stream(task);
  if (task->in_method == SYC_ITF_FD) {
    if (::lseek(fd->fd, pending, SEEK_CUR) < 0) {
      input_fault(task, fail_status, "-> erreur interne, seek impossible.\n");
    }
  } else if (!discard_bytes(fd->fd, pending, true)) {
    input_fault(task, fail_status, read_fail_text);
  }
}

// Reads a native 4-byte value; returns false after reporting.
bool read_value(SycTask* task, int fd, int32_t* value) {
  uint8_t raw[4];
  long got = syc_fd_read_full(fd, raw, 4);
  if (got == 4) {
    *value = kvx::load_native<int32_t>(raw);
    return true;
  }
  input_fault(task, 0x40, got < 0 ? "-> erreur sur stream d'entree.\n"
                                  : "-> fin d'entree en cours de lecture d'item.\n");
  return false;
}

// Paces the idle reports of a polled descriptor through idle_state. The first empty poll sets a
// deadline SYC_NIP_DELAY_MS ahead, the first poll past it returns one SYC_NIP, and later polls
// only set input_idle. get_from_fd puts the state back to 0 when a head arrives, so a quiet spell
// yields at most one SYC_NIP.
void note_no_data(SycTask* task, SycFdStream* fd, SycItem* item) {
  SycProcess* engine = task->engine;
  switch (fd->idle_state) {
    case 0:
      SycClockRead(engine);
      fd->idle_state = 1;
      fd->deadline = syc_time_add_ms(engine->clock, SYC_NIP_DELAY_MS);
      break;
    case 1:
      if (engine->tick_period <= 0) SycClockRead(engine);
      if (syc_time_cmp(engine->clock, fd->deadline) > 0) {
        fd->idle_state = 2;
        item->kind = SYC_NIP;
      }
      break;
    default:
      task->input_idle = 1;
      break;
  }
}

// Reads a head of kind and length, then either length payload bytes or a four-byte value. A
// byte-order mark that carries a value is consumed here and the loop goes on to the next item, so
// the caller does not see it.
SycItem get_from_fd(SycTask* task) {
  SycFdStream* fd = fd_stream(task);
  const bool non_blocking = task->in_method == SYC_ITF_NBLK || task->in_method == SYC_ITF_FD_NONE;
  for (;;) {
    SycItem item{SYC_NULL, 0, 0};
    if (non_blocking) {
      int ready = syc_fd_readable(fd->fd);
      if (ready < 0 && fd->fd >= 0) {
        input_fault(task, 0x40, "-> erreur sur stream d'entree.\n");
        return item;
      }
      if (ready <= 0) {
        note_no_data(task, fd, &item);
        return item;
      }
    }
    uint8_t head[SYC_ITEM_WIRE_HEAD];
    long got = syc_fd_read_full(fd->fd, head, SYC_ITEM_WIRE_HEAD);
    if (got < 0) {
      input_fault(task, 0x40, "-> erreur sur stream d'entree.\n");
      return item;
    }
    // An end exactly between two items is the normal end of the stream, while an end inside a head
    // is a fault.
    if (got == 0) return SycItemMake(SYC_FIN, SYC_FIN_STREAM);
    if (got < SYC_ITEM_WIRE_HEAD) {
      input_fault(task, 0x40, "-> fin d'entree en cours de lecture d'item.\n");
      return item;
    }
    fd->idle_state = 0;
    uint16_t kind = kvx::load_native<uint16_t>(head);
    uint16_t length = kvx::load_native<uint16_t>(head + 2);
    if (!fd->same_order) {
      kind = kvx::bswap16(kind);
      length = kvx::bswap16(length);
    }
    item.kind = static_cast<int16_t>(kind);
    item.length = static_cast<int16_t>(length);
    // The length is a signed 16-bit number, so a wire length of 0x8000 or more turns negative
    // here: 0x8001 becomes -32767 and is refused.
    if (item.length < 0) {
      input_fault(task, 0x40, "-> item monstrueux sur stream d'entree.\n");
      return SycItem{SYC_NULL, 0, 0};
    }
    if (item.length > 0) {
      if (!fd->same_order) {
        // The other byte order: read and convert the whole item now.
        auto* block = static_cast<uint8_t*>(syc_payload_alloc(task->engine, item.length));
        if (block == nullptr || syc_fd_read_full(fd->fd, block, item.length) != item.length) {
          syc_payload_release(task->engine, block);
          input_fault(task, 0x50, "-> erreur sur stream d'entree.\n");
          return SycItem{SYC_NULL, 0, 0};
        }
        SycItem converted{item.kind, item.length, reinterpret_cast<intptr_t>(block)};
        item_swap(&converted);
        // The stream record keeps the converted block under a negative length, while the caller's
        // item goes out with the positive length and value 0 and reaches the bytes through SycRead
        // or SycKeep.
        fd->pending = SycItem{converted.kind, static_cast<int16_t>(-item.length), converted.value};
      }
      item.value = 0;
      return item;
    }
    int32_t value;
    if (!read_value(task, fd->fd, &value)) return SycItem{SYC_NULL, 0, 0};
    item.value = value;
    if (!fd->same_order) item_swap(&item);
    if (item.kind == SYC_C_BOUT) {
      // The mark's own value was still read in the old order and swapped if need be; the new order
      // applies from the next head on.
      fd->same_order = item.value != 0;
      continue;
    }
    return item;
  }
}

SycItem get_from_line(SycTask* task) {
  SycLineReadItemFn read_item = task->module ? task->module->line_read_item : nullptr;
  if (read_item == nullptr) return SycItem{SYC_NULL, 0, 0};
  SycItem item = read_item(task, task->in_stream);
  // A SYC_FIN value of 16 or more is how the line reader reports a stop: the value goes into the
  // status as bits, so 64 sets 0x40, and the caller gets a null item.
  if (item.kind == SYC_FIN && item.length == 0 && SycItemValue(item) >= 16) {
    task->status |= static_cast<uint32_t>(SycItemValue(item));
    return SycItem{SYC_NULL, 0, 0};
  }
  if (item.length < 0) item.length = static_cast<int16_t>(-item.length);
  if (item.length > 0) item.value = 0;
  return item;
}

SycItem get_from_ring(SycTask* task, bool* low_mark) {
  SycRing* ring = ring_stream(task);
  SycItem* current = syc_ring_current(ring);
  if (current->length != 0) syc_ring_release_current(ring, task->engine);  // a payload nobody took
  SycItem item;
  *low_mark = syc_ring_pop(ring, &item) != 0;
  if (item.kind == SYC_NULL && item.length == 0) task->input_idle = 1;
  if (item.length != 0) {
    // The block stays in the ring's slot. The returned copy has value 0, so SycRelease does not
    // mistake it for an item that owns its payload.
    item.length = static_cast<int16_t>(-SycItemSize(item));
    item.value = 0;
  }
  return item;
}

// Copies n bytes of the held payload, from where the last read stopped.
void copy_held(SycTask* task, SycItem* held, void* buffer, int n) {
  const int size = SycItemSize(*held);
  // in_state is the part still unread, so with a size of 100 and 40 pending the copy starts at
  // byte 60.
  std::memcpy(buffer, SycItemPayload(*held) + (size - task->in_state), static_cast<size_t>(n));
}

int read_native_fd(SycTask* task, void* buffer, int n) {
  long got = syc_fd_read_full(fd_stream(task)->fd, buffer, n);
  if (got == n) return n;
  task->in_state = 0;
  input_fault(task, 0x50, got < 0 ? "-> erreur sur stream d'entree.\n" : "-> fin d'entree inattendue.\n");
  return -1;
}

int read_line_data(SycTask* task, void* buffer, int n) {
  SycLineReadDataFn read_data = task->module ? task->module->line_read_data : nullptr;
  if (read_data != nullptr && read_data(task, task->in_stream, n, buffer) == n) return n;
  task->in_state = 0;
  task->status |= 0x50;
  return -1;
}

// Kinds whose meaning is their value word (a voice, a flush point, an idle
// mark): one that comes with a payload is malformed, and a module that
// passed it on unread would lose the channel.
bool value_only_kind(int kind) { return kind == SYC_VOX || kind == SYC_FLUSH || kind == SYC_NIP; }

}  // namespace

// Reads an item for a purge: the reader's drain reports stay off.
static SycItem purge_get(SycTask* task) {
  const int32_t watch = task->watch_input;
  task->watch_input = 0;
  SycItem item = SycGet(task);
  task->watch_input = watch;
  return item;
}

SycItem SycGet(SycTask* task) {
  SycItem item{SYC_NULL, 0, 0};
  // Any status bit ends reading here, not just those syc_stopped tests, and an in_state of -1
  // marks an input that is not to be read.
  if (task->in_state == -1 || task->in_method == SYC_ITF_NULL || task->status != 0) return item;

  skip_pending(task, 0x40, "-> fin d'entree en cours de lecture d'item.\n");
  if (syc_stopped(task)) return item;

  bool low_mark = false;
  if (is_fd_method(task->in_method)) {
    item = get_from_fd(task);
  } else if (task->in_method == SYC_ITF_EXT) {
    item = get_from_line(task);
  } else if (task->in_method == SYC_ITF_BUFT) {
    item = get_from_ring(task, &low_mark);
  }

  SycProcess* engine = task->engine;
  // A null item is traced only when another task was the last to get an item, so repeated empty
  // polls of one task do not fill the log.
  if (engine->debug > 3 && (item.kind != SYC_NULL || task != engine->traced_get)) {
    SYC_BIB_WHERE(task);
    if (item.kind == SYC_NIP) {
      SycMsg(engine, 1, "< %s\n", "SYC_NIP");
    } else if (item.kind == SYC_NULL) {
      SycMsg(engine, 1, "< %s\n", "SYC_NULL");
    } else {
      SycMsg(engine, 1, "< %s\n", item_to_text(engine, item, 1, 1));
    }
  }
  engine->traced_get = task;
  ++task->items_read;
  // The -1 is tested again because the line reader is handed the task and may have set it during
  // the call.
  if (task->in_state != -1) task->in_state = SycItemSize(item);
  if (item.length != 0 && value_only_kind(item.kind)) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 2, "-> item %s porteur de donnees, ignore.\n", item_kind_name(engine, item));
    skip_pending(task, 0x50, "-> fin d'entree inattendue.\n");
    item = SycItem{SYC_NULL, 0, 0};
  }

  if (task->watch_input && (low_mark || item.kind == SYC_NULL || item.kind == SYC_NIP)) {
    syc_notify_flow(task, 1, 1);
  }
  return item;
}

int SycRead(SycTask* task, void* buffer, int n) {
  if (syc_stopped(task)) return -1;
  if (task->in_state <= 0 || task->in_method == SYC_ITF_NULL || task->status != 0) return 0;
  // The count is cut to 16 bits, loses its sign and is then limited to what is pending: with 40
  // bytes pending, n = 100 and n = -100 both give 40.
  int want = static_cast<int16_t>(n);
  want = std::min(want < 0 ? -want : want, task->in_state);
  if (want == 0) return 0;
  if (task->in_method == SYC_ITF_EXT) {
    if (read_line_data(task, buffer, want) < 0) return -1;
  } else if (SycItem* held = held_item(task)) {
    copy_held(task, held, buffer, want);
    if (want == task->in_state) syc_item_release_payload(task->engine, held);
  } else if (is_fd_method(task->in_method)) {
    if (read_native_fd(task, buffer, want) < 0) return -1;
  } else {
    return 0;
  }
  task->in_state -= want;
  return want;
}

int SycKeep(SycTask* task, SycItem* item) {
  if (syc_stopped(task)) return -1;
  if (task->in_state <= 0 || task->in_method == SYC_ITF_NULL || task->status != 0 || item->length == 0) {
    if (item->length < 0 && item->value != 0) {
      SYC_BIB_WHERE(task);
      SycMsg(task->engine, 2, "Potential memory leak condition, SycKeep called twice on:>%s\n",
             item_to_text(task->engine, *item, 1, 1));
    }
    item->length = 0;
    return 0;
  }
  const int pending = task->in_state;
  uint8_t* block = nullptr;
  if (SycItem* held = held_item(task)) {
    // Hand over the held block, without the part SycRead already took.
    const int size = SycItemSize(*held);
    block = SycItemPayload(*held);
    // Bytes SycRead already took are dropped from the front: a size of 100 with 40 pending moves
    // bytes 60 to 99 to the start. Source and target may overlap, hence memmove.
    if (pending < size) std::memmove(block, block + (size - pending), static_cast<size_t>(pending));
    // The block now belongs to the caller's item; clearing the holder keeps the next SycGet or a
    // purge from freeing it as well.
    held->length = 0;
    held->value = 0;
  } else {
    block = static_cast<uint8_t*>(syc_payload_alloc(task->engine, pending));
    if (block == nullptr) {
      SYC_BIB_WHERE(task);
      SycMsg(task->engine, 4, "-> erreur de malloc dans SycKeep().\n");
      task->status |= 0x70;
      item->length = 0;
      return -1;
    }
    const int got = task->in_method == SYC_ITF_EXT ? read_line_data(task, block, pending)
                                                   : read_native_fd(task, block, pending);
    if (got < 0) {
      syc_payload_release(task->engine, block);
      item->length = 0;
      return -1;
    }
  }
  item->value = reinterpret_cast<intptr_t>(block);
  item->length = static_cast<int16_t>(-pending);
  task->in_state = 0;
  return pending;
}

// Handles both states of an item: a kept one gives its block back, one whose payload is still on
// the input has the rest skipped. The value is tested as well as the sign because ring items leave
// SycGet with a negative length but value 0.
void SycRelease(SycTask* task, SycItem* item) {
  if (item->length < 0 && item->value != 0) {
    syc_item_release_payload(task->engine, item);
    return;
  }
  if (item->length == 0) return;
  if (task->in_state <= 0 || task->in_method == SYC_ITF_NULL || task->status != 0) return;
  skip_pending(task, 0x50, "-> fin d'entree inattendue.\n");
  task->in_state = 0;
  item->length = 0;
}

// How far the purge goes depends on depth and on the input. At depth 0 only the current payload
// goes; rings drop waiting items from depth 1, line readers and descriptors other than SYC_ITF_FD
// read on from depth 2, and SYC_ITF_FD jumps to its end from depth 3.
void SycPurge(SycTask* task, int depth) {
  SycProcess* engine = task->engine;
  if (engine->debug > 2) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 1, "PURGE\n");
  }
  if (task->in_state == -1 || task->in_method == SYC_ITF_NULL || syc_stopped(task)) return;
  const int method = task->in_method;
  if (is_fd_method(method)) {
    SycFdStream* fd = fd_stream(task);
    // A payload in the other byte order has already left the descriptor, so its block is given
    // back and no bytes are skipped; moving on by in_state would lose the items that follow.
    const bool other_order = !fd->same_order;
    if (other_order) syc_item_release_payload(engine, &fd->pending);
    if (method == SYC_ITF_FD) {
      if (depth >= 3) {
        if (::lseek(fd->fd, 0, SEEK_END) < 0) {
          input_fault(task, 0x10, "-> erreur interne, seek de purge impossible.\n");
        }
      } else if (!other_order && task->in_state > 0 && ::lseek(fd->fd, task->in_state, SEEK_CUR) < 0) {
        input_fault(task, 0x50, "-> erreur interne, seek impossible.\n");
      }
      task->in_state = 0;
      return;
    }
    if (!other_order && task->in_state > 0) {
      long n = task->in_state;
      if (method == SYC_ITF_FD_NREG) {
        // Limiting the count to what FIONREAD reports keeps the waiting discard from blocking:
        // with 500 bytes pending and 200 available, 200 are read.
        int avail = 0;
        if (::ioctl(fd->fd, FIONREAD, &avail) < 0) avail = 0;
        n = std::min<long>(n, avail);
        discard_bytes(fd->fd, n, true);
      } else {
        discard_bytes(fd->fd, n, false);
      }
    }
    task->in_state = 0;
    if (depth > 1) {
      // Items are read while data are there, up to a purge mark.
      for (;;) {
        if (syc_fd_readable(fd->fd) != 1) break;
        // Each SycGet skips the payload of the item before it, so only the last item's payload is
        // left for the skip after the loop.
        SycItem item = purge_get(task);
        if (item.kind == SYC_NULL || item.kind == SYC_PURGE || item.kind == SYC_FIN || syc_stopped(task)) break;
      }
      skip_pending(task, 0x50, "-> fin d'entree inattendue.\n");
    }
    return;
  }
  if (method == SYC_ITF_EXT) {
    task->in_state = 0;
    if (depth > 1) {
      for (;;) {
        SycItem item = purge_get(task);
        if (item.kind == SYC_NULL || item.kind == SYC_PURGE || item.kind == SYC_NIP || item.kind == SYC_FIN ||
            syc_stopped(task)) {
          break;
        }
      }
    }
    task->in_state = 0;
    return;
  }
  if (method == SYC_ITF_BUFT) {
    SycRing* ring = ring_stream(task);
    task->in_state = 0;
    // The current slot's payload is released in both cases. Above depth 0 the waiting items go
    // too, up to and including the first SYC_FIN, so items queued behind it stay.
    if (depth > 0) {
      syc_ring_drop(ring, engine, true);
    } else {
      syc_ring_release_current(ring, engine);
    }
  }
}
