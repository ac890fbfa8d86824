// Writing items: SycPut and SycPutFin, the payload operations of a writer
// (SycTake, SycTrunc), SycPutRoom, and the flow reports to the master.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/byteio.h"
#include "global/syc/sycitemtext.h"
#include "global/syc/sycbib_internal.h"

namespace {

// Writes one item to a descriptor: 8 bytes (kind, length, value) for an
// item without payload, else 4 bytes (kind, length) and the payload.
long write_to_fd(SycTask* task, const SycItem& item) {
  // The item must already carry a positive length, as SycPut arranges. A payload of 10 bytes gives
  // 4 + 10 bytes on the wire and a result of 14; after -1 part of the item may already have been
  // sent.
  uint8_t head[SYC_ITEM_WIRE_SIZE];
  kvx::store_native<int16_t>(head, item.kind);
  kvx::store_native<int16_t>(head + 2, item.length);
  if (item.length == 0) {
    kvx::store_native<int32_t>(head + 4, SycItemValue(item));
    return syc_fd_write_full(task->out_fd, head, SYC_ITEM_WIRE_SIZE);
  }
  if (syc_fd_write_full(task->out_fd, head, SYC_ITEM_WIRE_HEAD) < 0) return -1;
  if (syc_fd_write_full(task->out_fd, SycItemPayload(item), item.length) < 0) return -1;
  return SYC_ITEM_WIRE_HEAD + item.length;
}

}  // namespace

bool syc_item_carries_addresses(const SycItem& item) {
  const int size = SycItemSize(item);
  const uint8_t* p = SycItemPayload(item);
  switch (item.kind) {
    case SYC_DUT_HLP:
    case SYC_DVF_HLP:
      return size > 0;
    case SYC_UAC_REF:  // reference kind 0: a memory pointer
      // The size test comes first because the reference kind is read from the first two payload
      // bytes.
      return size >= 2 && p != nullptr && kvx::load_native<int16_t>(p) == 0;
    default:
      return false;
  }
}

// The message has a fixed little-endian layout, unlike the native order of items on a descriptor.
// The flag is stored twice, at 4 and 6, and bytes 14 and 15 stay zero.
void syc_notify_flow(SycTask* task, int what, int flag) {
  uint8_t payload[16] = {};
  kvx::put_le32(payload, static_cast<uint32_t>(what));
  kvx::put_le16(payload + 4, static_cast<uint16_t>(flag));
  kvx::put_le16(payload + 6, static_cast<uint16_t>(flag));
  kvx::put_le16(payload + 8, static_cast<uint16_t>(task->set));
  kvx::put_le16(payload + 10, static_cast<uint16_t>(task->channel));
  kvx::put_le16(payload + 12, static_cast<uint16_t>(task->position));
  SycNotifyMaster(task, 0, 0, SYC_MSG_SMOD, sizeof payload, payload);
}

// A negative length marks a payload block owned by the item, a positive one a payload borrowed
// from the caller. An owned block is used up whatever the result: it is released here or handed to
// the ring, so the caller must not free it after an error.
int SycPut(SycTask* task, SycItem* item) {
  if (item == nullptr) return 0;
  SycProcess* engine = task->engine;
  if (engine->debug > 3) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 1, "> %s\n", item_to_text(engine, *item, 1, 1));
  }
  // A length without a value is a payload that was announced but not acquired, for instance when
  // SycTake was not called.
  if (item->length != 0 && item->value == 0) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 4, "-> transmission de donnees non acquises dans SycPut().\n");
    task->status |= 0x10;
    return -1;
  }
  const bool owned = item->length < 0;
  const int16_t length = static_cast<int16_t>(SycItemSize(*item));

  if (item->kind == SYC_NULL || item->kind == SYC_NOP || task->out_state == -1 ||
      task->out_method == SYC_ITF_NULL) {
    // Discarded items count as written too, and standard_verdict reads this counter to decide
    // whether there is something to hand over.
    ++task->items_written;
    if (owned) syc_item_release_payload(engine, item);
    return length;
  }
  if (syc_stopped(task)) {
    // The output is dead: an owned payload is not kept alive by anyone.
    if (owned) syc_item_release_payload(engine, item);
    return -1;
  }

  // The changes below are made on a copy, so a caller's borrowed item comes back as it was.
  SycItem wire = *item;
  wire.length = length;
  long result = 0;
  bool passed_on = false;
  int high_mark = 0;
  switch (task->out_method) {
    case SYC_ITF_FD:
    case SYC_ITF_NBLK:
    case SYC_ITF_FD_NONE:
      if (length > 0 && syc_item_carries_addresses(wire)) {
        // In-process addresses never leave the process.
        SYC_BIB_WHERE(task);
        SycMsg(engine, 2, "-> item %s porteur d'adresses internes, non transmis.\n",
               item_kind_name(engine, wire));
        result = 0;
        break;
      }
      result = write_to_fd(task, wire);
      if (result < 0) {
        // errno is saved first because the reporting calls may overwrite it.
        const int err = errno;
        char text[128];
        SYC_BIB_WHERE(task);
        SycMsg(engine, 4, "%s\n", strerror_r(err, text, sizeof text));
        SycMsg(engine, 4, "-> erreur %d sur stream de sortie.\n", err);
        task->status |= 0x60;
        if (owned) syc_item_release_payload(engine, item);
        return -1;
      }
      break;
    case SYC_ITF_EXT: {
      SycLineWriteItemFn write_item = task->module ? task->module->line_write_item : nullptr;
      // The hook must copy what it wants to keep, since an owned payload is released as soon as
      // the switch is left.
      result = write_item ? write_item(task, task->out_stream, wire) : -1;
      break;
    }
    case SYC_ITF_BUFT: {
      bool copied = false;
      // The reader of the ring frees the payload later, so a borrowed one needs a block of its
      // own. An owned block moves over without a copy.
      if (length > 0 && !owned) {
        void* block = syc_payload_alloc(engine, length);
        if (block == nullptr) {
          SYC_BIB_WHERE(task);
          SycMsg(engine, 4, "-> erreur de malloc dans SycPut()/SYC_ITF_BUFT.\n");
          task->status |= 0x70;
          return -1;
        }
        std::memcpy(block, SycItemPayload(wire), static_cast<size_t>(length));
        wire.value = reinterpret_cast<intptr_t>(block);
        copied = true;
      }
      // The negative length tells the reader that the block is now its own.
      if (length > 0) wire.length = static_cast<int16_t>(-length);
      high_mark = syc_ring_push(static_cast<SycRing*>(task->out_stream), wire);
      if (high_mark < 0) {
        SYC_BIB_WHERE(task);
        SycMsg(engine, 4,
               "-> full buffer in SycPut()/SYC_ITF_BUFT. Increase SYC_GO_MAX_ITEM value ( greater than "
               "%d) in global/syc/sykimpl\n",
               task->items_written);
        task->status |= 0x60;
        // A block is copied only when it was not owned, so at most one of these two releases
        // applies.
        if (copied) syc_payload_release(engine, SycItemPayload(wire));
        if (owned) syc_item_release_payload(engine, item);
        return -1;
      }
      passed_on = owned;
      // A copied payload of 100 bytes counts as 108, a moved one as 8.
      result = SYC_ITEM_WIRE_SIZE + (copied ? length : 0);
      break;
    }
    default:
      result = -1;
      break;
  }

  ++task->items_written;
  task->out_state = 0;
  if (owned) {
    if (passed_on) {
      // The ring holds the block now; emptying the caller's item prevents a second release.
      item->length = 0;
      item->value = 0;
    } else {
      syc_item_release_payload(engine, item);
    }
  }
  // The report goes out on entering mode PASS, not for each further item above the mark. flow_held
  // lets pass_verdict resume reading once the ring has drained.
  if (high_mark > 0 && task->mode != SycTaskMode::PASS) {
    syc_notify_flow(task, 2, 0);
    task->mode = SycTaskMode::PASS;
    task->flow_held = 1;
  }
  return static_cast<int>(result);
}

void SycPutFin(SycTask* task, int code) {
  if (syc_stopped(task)) {
    task->status |= static_cast<uint32_t>(code);
    return;
  }
  ++task->fins;
  task->no_limit = 0;
  SycItem fin = SycItemMake(SYC_FIN, code);
  SycPut(task, &fin);
  // standard_verdict ends the turn when there is a fin and passes is above 0. Resetting the count
  // gives the fin just written one pass downstream first.
  task->passes = 0;
  // The last task of a chain has nobody to pass the fin to, so the code ends up in its own status.
  if (task->next_exec == nullptr) task->status |= static_cast<uint32_t>(code);
}

// The caller sets the wanted length and gets a block to fill. A length of 20 becomes -20, which
// marks the block as owned, and 20 is returned.
int SycTake(SycTask* task, SycItem* item) {
  if (item->length < 1) {
    SYC_BIB_WHERE(task);
    SycMsg(task->engine, 4, "-> SycTake()pour une longueur de %d.\n", item->length);
    return -1;
  }
  void* block = syc_payload_alloc(task->engine, item->length);
  if (block == nullptr) {
    SYC_BIB_WHERE(task);
    SycMsg(task->engine, 4, "-> erreur de malloc dans SycTake().\n");
    return -1;
  }
  item->value = reinterpret_cast<intptr_t>(block);
  item->length = static_cast<int16_t>(-item->length);
  return -item->length;
}

// Shortens an owned payload without reallocating: -20 with n = 12 becomes -12. At n = 0 the block
// is released, because length 0 means no payload.
int SycTrunc(SycTask* task, SycItem* item, int n) {
  if (item->length >= 0 || item->value == 0) {
    SYC_BIB_WHERE(task);
    SycMsg(task->engine, 2, "-> SycTrunc() sur donnee non-Syc.\n");
    return -1;
  }
  if (n < 0 || n > -item->length) {
    SYC_BIB_WHERE(task);
    SycMsg(task->engine, 2, "-> longueur incorrecte dans SycTrunc().\n");
    return -1;
  }
  if (n == 0) {
    syc_payload_release(task->engine, SycItemPayload(*item));
    item->value = 0;
  }
  item->length = static_cast<int16_t>(-n);
  return n;
}

// INT_MAX means no limit and -1 means the room is not known.
int SycPutRoom(SycTask* task, int* second) {
  int room = -1;
  int other = -1;
  if (task->out_state == -1 || task->out_method == SYC_ITF_NULL || task->out_method == SYC_ITF_FD) {
    room = INT_MAX;
    other = INT_MAX;
  } else if (task->out_method == SYC_ITF_BUFT) {
    // Clamped at 0 because syc_ring_push can accept items beyond this count.
    room = std::max(0, (SYC_GO_MAX_ITEM - 1) - syc_ring_fill(static_cast<SycRing*>(task->out_stream)));
  }
  if (second != nullptr) *second = other;
  return room;
}
