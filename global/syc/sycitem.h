// The item header and how items travel: the 8-byte header of every item,
// its payload rules, and the transfer methods of the item streams between
// tasks. Item kinds and payload layouts are in sycitems.h.
#pragma once

#include <cstdint>

#include "global/syc/sycitems.h"

// 8 bytes outside the process (16-bit kind, 16-bit signed length, 32-bit
// value); in memory the value field is pointer-sized and holds either a
// 32-bit value (sign-extended) or the payload's address.
// length 0: no payload, value is the item's value;
// length > 0: a payload of that many bytes the item does not own;
// length < 0: a payload of -length bytes the item owns.
struct SycItem {
  int16_t kind;
  int16_t length;
  intptr_t value;
};

inline SycItem SycItemMake(int16_t kind, int32_t value) {
  return SycItem{kind, 0, static_cast<intptr_t>(value)};
}
inline SycItem SycItemWithPayload(int16_t kind, int16_t length, const void* payload) {
  return SycItem{kind, length, reinterpret_cast<intptr_t>(payload)};
}
// The 32-bit value of an item without payload.
inline int32_t SycItemValue(const SycItem& item) { return static_cast<int32_t>(item.value); }
// The payload address of an item with a payload (null when none).
inline uint8_t* SycItemPayload(const SycItem& item) {
  return reinterpret_cast<uint8_t*>(item.value);
}
// The payload size, whoever owns it.
inline int SycItemSize(const SycItem& item) {
  return item.length < 0 ? -static_cast<int>(item.length) : item.length;
}

// Wire sizes of the item header.
inline constexpr int SYC_ITEM_WIRE_SIZE = 8;   // kind, length, value
inline constexpr int SYC_ITEM_WIRE_HEAD = 4;   // kind, length (payload follows)

// Transfer methods (numbers are those of the channel description file).
enum : int32_t {
  SYC_ITF_FD = 0,       // descriptor, regular file
  SYC_ITF_FD_NREG = 1,  // descriptor, not a regular file
  SYC_ITF_NBLK = 2,     // descriptor, non-blocking reads ("syc_nblk")
  SYC_ITF_FD_NONE = 3,  // descriptor record, nothing opened
  SYC_ITF_EXT = 10,     // external line (the module's line callbacks)
  SYC_ITF_BUFT = 50,    // ring between two tasks of one engine
  SYC_ITF_NULL = 99,    // nothing read, writes dropped
};
