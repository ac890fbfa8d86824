/*
 * Reads and writes the fields of a phoneme record in raw bytes and makes owned copies of it. A
 * record is a header followed by points of fixed size, and two-byte numbers are in the machine's
 * own byte order. The stored count is not relied on alone: points() limits it by the bytes
 * present, and copying goes by that limited number.
 */
#include "zezizo1/app/pho_record.h"

#include <cstring>
#include <new>

#include "base/byteio.h"

namespace {

// Byte offset of a point; given a count, it is also the size of a record with that many points.
int point_at(int point) { return SYC_PHO_HEADER_SIZE + point * SYC_PHO_POINT_SIZE; }

}  // namespace

int16_t PhoView::stored_count() const { return has_header() ? kvx::load_native<int16_t>(data) : 0; }

// The smallest of the stored count, the whole points that fit and the maximum, and never below 0.
// A stored count of 10 with room for 3 gives 3.
int PhoView::points() const {
  if (!has_header()) return 0;
  const int count = stored_count();
  const int room = (size - SYC_PHO_HEADER_SIZE) / SYC_PHO_POINT_SIZE;
  int n = count < room ? count : room;
  if (n > SYC_PHO_MAX_POINTS) n = SYC_PHO_MAX_POINTS;
  return n < 0 ? 0 : n;
}

// These accessors check neither size nor index, so the caller must know that the header and the
// point are present.
int16_t PhoView::first() const { return kvx::load_native<int16_t>(data + 4); }
int16_t PhoView::second() const { return kvx::load_native<int16_t>(data + 6); }
uint8_t PhoView::position(int point) const { return data[point_at(point)]; }
int8_t PhoView::first_change(int point) const { return static_cast<int8_t>(data[point_at(point) + 1]); }
int16_t PhoView::second_change(int point) const { return kvx::load_native<int16_t>(data + point_at(point) + 2); }

uint8_t PhoView::first_position() const {
  // Needs the bytes of one whole point but ignores the stored count; without them the result is 0.
  return data != nullptr && size >= point_at(1) ? data[point_at(0)] : 0;
}

void PhoView::set_count(int16_t count) { kvx::store_native(data, count); }
void PhoView::set_label(const char* two) { std::memcpy(data + 2, two, 2); }
void PhoView::set_first(int16_t value) { kvx::store_native(data + 4, value); }
void PhoView::set_second(int16_t value) { kvx::store_native(data + 6, value); }
void PhoView::set_position(int point, uint8_t value) { data[point_at(point)] = value; }
void PhoView::set_first_change(int point, int8_t value) { data[point_at(point) + 1] = static_cast<uint8_t>(value); }
void PhoView::set_second_change(int point, int16_t value) { kvx::store_native(data + point_at(point) + 2, value); }

void PhoView::set_first_position(uint8_t value) {
  if (data != nullptr && size >= point_at(1)) data[point_at(0)] = value;
}

PhoBlock pho_copy(const PhoView& src) {
  // The block is zeroed and has a fixed size, so bytes not copied from the source read as 0. A
  // failed allocation returns null, which callers must test.
  PhoBlock block(new (std::nothrow) uint8_t[PHO_RECORD_BYTES]());
  if (!block) return block;
  PhoView copy = pho_view(block);
  if (src.data == nullptr) {
    // Without source data the copy is a zeroed record with one point.
    copy.set_count(1);
    return block;
  }
  const int bytes = src.size < SYC_PHO_HEADER_SIZE ? src.size : point_at(src.points());
  if (bytes > 0) std::memcpy(block.get(), src.data, static_cast<size_t>(bytes));
  // The count is rewritten to the number of points copied, in case the source's stored count was
  // larger.
  copy.set_count(static_cast<int16_t>(src.points()));
  return block;
}
