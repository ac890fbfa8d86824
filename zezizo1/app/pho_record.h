// Phoneme records (the payload of SYC_PHO) as the matcher reads and writes
// them: i16 point count at 0, two label characters at 2, i16 first value at
// 4, i16 second value at 6, then per point u8 position, i8 change of the
// first value, i16 change of the second value. Records are host-order
// payloads; every read is bounded by the bytes the record really has.
#pragma once

#include <cstdint>
#include <memory>

#include "global/syc/sycitems.h"

// Bytes of the records the matcher makes: room for 10 points.
inline constexpr int PHO_RECORD_BYTES = SYC_PHO_HEADER_SIZE + SYC_PHO_MAX_POINTS * SYC_PHO_POINT_SIZE;
static_assert(PHO_RECORD_BYTES == 48);

using PhoBlock = std::unique_ptr<uint8_t[]>;

// A record and the bytes it has.
struct PhoView {
  uint8_t* data = nullptr;
  int size = 0;

  bool has_header() const { return data != nullptr && size >= SYC_PHO_HEADER_SIZE; }
  // The stored point count.
  int16_t stored_count() const;
  // The points really present: the stored count within 0 .. 10 and within
  // the record's bytes.
  int points() const;
  const char* label() const { return reinterpret_cast<const char*>(data + 2); }
  int16_t first() const;
  int16_t second() const;
  uint8_t position(int point) const;
  int8_t first_change(int point) const;
  int16_t second_change(int point) const;
  // The first point's position byte, 0 when the record has no room for it.
  uint8_t first_position() const;

  void set_count(int16_t count);
  void set_label(const char* two);
  void set_first(int16_t value);
  void set_second(int16_t value);
  void set_position(int point, uint8_t value);
  void set_first_change(int point, int8_t value);
  void set_second_change(int point, int16_t value);
  // Writes the first point's position byte when the record has room for it.
  void set_first_position(uint8_t value);
};

// A new 48-byte record: the header and present points of src (its count
// lowered to them), or one point with all values 0 when src is null.
// Null when memory fails.
PhoBlock pho_copy(const PhoView& src);
// A view of a 48-byte block.
inline PhoView pho_view(const PhoBlock& block) { return PhoView{block.get(), PHO_RECORD_BYTES}; }
