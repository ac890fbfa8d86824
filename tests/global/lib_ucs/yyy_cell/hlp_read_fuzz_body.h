// Hostile helper records: bytes from outside read as a SYC_YYY_HLP
// payload (offsets anywhere, strings without their NUL, any length),
// unpacked, packed again and merged with a neighbour. Shared by the fuzz
// target and its replay test; returns 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/global/lib_ucs/yyy_cell/hlp_test_util.h"

inline int FuzzHlpRead(const uint8_t* data, size_t size) {
  const size_t n = std::min<size_t>(size, INT16_MAX);
  hlp_test::RingPair p;
  SycItem in = SycItemWithPayload(SYC_YYY_HLP, static_cast<int16_t>(n), data);
  if (n > 0) SycPut(p.writer, &in);
  SycItem item = SycGet(p.reader);
  hlp_test::Cell c;
  if (item.kind == SYC_YYY_HLP) yyy_hlp_read(p.reader, &item, c.get());

  // The cell packs again within a record.
  LngHlpRecord record;
  SycItem packed{SYC_NULL, 0, 0};
  if (yyy_hlp_pack(p.writer, &packed, &record, c.get(), SYC_YYY_HLP) > LNG_HLP_DATA_SIZE) __builtin_trap();

  // The same bytes as a whole record in memory.
  LngHlpRecord whole{};
  if (n > 0) std::memcpy(&whole, data, std::min<size_t>(n, sizeof whole));
  hlp_test::Cell d;
  yyy_hlp_unpack(d.get(), &whole);

  // Two halves as neighbours of a merge, each in a block of its own size.
  const size_t half = n / 2;
  std::vector<SycItem> items;
  for (size_t start : {size_t{0}, half}) {
    const size_t len = start == 0 ? half : n - half;
    if (len == 0) continue;
    SycItem piece{SYC_YYY_HLP, static_cast<int16_t>(len), 0};
    if (SycTake(p.writer, &piece) < 0) return 0;
    std::memcpy(SycItemPayload(piece), data + start, len);
    items.push_back(piece);
  }
  const int count = yyy_hlp_merge(p.writer, items.data(), static_cast<int>(items.size()));
  for (int i = 0; i < count; ++i) SycRelease(p.writer, &items[static_cast<size_t>(i)]);
  return 0;
}
