// Payloads of the unit items (see uac_items.h).
#include "zezizo1/rgl/uac_items.h"

#include <algorithm>

#include "base/byteio.h"

namespace {

// Converts unit items between structs and little-endian payload bytes, one field at a time, so
// struct padding and host byte order never reach the payload. The readers check the length before
// touching a field; the writers check nothing and rely on the caller for a large enough buffer.
// Factor items are read in two steps: the header reader must accept the payload before the array
// reader runs, because the latter gets no size.
constexpr int kIdHeader = 4;
constexpr int kFacOriginAt = 0;
constexpr int kFacSourceAt = 4;
constexpr int kFacPositionAt = 5;
constexpr int kFacCountAt = 6;
constexpr int kFacStartAt = 8;
constexpr int kFacLeadAt = 12;

// Byte offsets of the four arrays of a payload of c marks.
struct FacLayout {
  int duration, pitch, marks, voiced;
};
// A period lies between two marks, so c marks give c - 1 periods. For c = 3 the arrays start at
// 16, 20, 24 and 36 and end at 42, which equals uac_fac_size(3).
constexpr FacLayout fac_layout(int c) {
  const int periods = c - 1;
  return FacLayout{UAC_FAC_HEADER, UAC_FAC_HEADER + 2 * periods, UAC_FAC_HEADER + 4 * periods,
                   UAC_FAC_HEADER + 4 * periods + 4 * c};
}

void put16_array(uint8_t* at, const int16_t* v, int n) {
  for (int i = 0; i < n; ++i) kvx::put_le16(at + 2 * i, static_cast<uint16_t>(v[i]));
}
void get16_array(const uint8_t* at, int16_t* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = kvx::get_le16s(at + 2 * i);
}

}  // namespace

bool uac_id_read(const uint8_t* payload, int size, UacId* out) {
  if (payload == nullptr || size < kIdHeader) return false;
  out->n = kvx::get_le16s(payload);
  out->part = kvx::get_le16s(payload + 2);
  // Clamping bounds the length check without rejecting the count: n = 40 requires 132 bytes, a
  // negative n only the header, and out->n keeps the raw value for the caller to check.
  const int announced = std::clamp<int>(out->n, 0, UAC_MAX_BOUNDARIES);
  if (size < kIdHeader + 4 * announced) return false;
  // Counts the offsets that the size allows, not n, so entries beyond n are also filled when their
  // bytes are there.
  const int present = std::min(UAC_MAX_BOUNDARIES, (size - kIdHeader) / 4);
  for (int k = 0; k < UAC_MAX_BOUNDARIES; ++k)
    out->offsets[k] = k < present ? kvx::get_le32s(payload + kIdHeader + 4 * k) : 0;
  return true;
}

void uac_id_write(const UacId& id, uint8_t* payload) {
  kvx::put_le16(payload, static_cast<uint16_t>(id.n));
  kvx::put_le16(payload + 2, static_cast<uint16_t>(id.part));
  for (int k = 0; k < UAC_MAX_BOUNDARIES; ++k)
    kvx::put_le32(payload + kIdHeader + 4 * k, static_cast<uint32_t>(id.offsets[k]));
}

bool uac_ref_read(const uint8_t* payload, int size, UacRef* out) {
  if (payload == nullptr || size < UAC_REF_HEADER) return false;
  out->kind = kvx::get_le16s(payload);
  out->coding = kvx::get_le16s(payload + 2);
  out->rate = kvx::get_le32s(payload + 4);
  // Points into the payload without copying, so the result is usable only while the payload lives.
  out->signal = payload + UAC_REF_HEADER;
  out->signal_bytes = size - UAC_REF_HEADER;
  return true;
}

void uac_ref_write_header(int16_t kind, int16_t coding, int32_t rate, uint8_t* payload) {
  kvx::put_le16(payload, static_cast<uint16_t>(kind));
  kvx::put_le16(payload + 2, static_cast<uint16_t>(coding));
  kvx::put_le32(payload + 4, static_cast<uint32_t>(rate));
}

void uac_fac_write(const UacFacHeader& h, const UacFacArrays& a, uint8_t* payload) {
  kvx::put_le32(payload + kFacOriginAt, h.origin);
  payload[kFacSourceAt] = static_cast<uint8_t>(h.source);
  payload[kFacPositionAt] = h.position;
  kvx::put_le16(payload + kFacCountAt, static_cast<uint16_t>(h.count));
  kvx::put_le32(payload + kFacStartAt, static_cast<uint32_t>(h.compressed_start));
  kvx::put_le16(payload + kFacLeadAt, static_cast<uint16_t>(h.compressed_lead));
  // Zeroes the last two header bytes, which carry no field.
  kvx::put_le16(payload + kFacLeadAt + 2, 0);
  const FacLayout at = fac_layout(h.count);
  put16_array(payload + at.duration, a.duration, h.count - 1);
  put16_array(payload + at.pitch, a.pitch, h.count - 1);
  for (int i = 0; i < h.count; ++i) kvx::put_le32(payload + at.marks + 4 * i, static_cast<uint32_t>(a.marks[i]));
  put16_array(payload + at.voiced, a.voiced, h.count);
}

bool uac_fac_read_header(const uint8_t* payload, int size, UacFacHeader* out) {
  if (payload == nullptr || size < UAC_FAC_HEADER) return false;
  out->origin = kvx::get_le32(payload + kFacOriginAt);
  out->source = static_cast<int8_t>(payload[kFacSourceAt]);
  out->position = payload[kFacPositionAt];
  out->count = kvx::get_le16s(payload + kFacCountAt);
  out->compressed_start = kvx::get_le32s(payload + kFacStartAt);
  out->compressed_lead = kvx::get_le16s(payload + kFacLeadAt);
  // The fields are already stored when this fails, so the caller must not use them after false.
  // The exact size match keeps the array reads inside the payload.
  return out->count >= 1 && out->count <= UAC_FAC_MAX_MARKS && size == uac_fac_size(out->count);
}

void uac_fac_read_arrays(const uint8_t* payload, int count, int16_t* duration, int16_t* pitch, int32_t* marks,
                         int16_t* voiced) {
  const FacLayout at = fac_layout(count);
  get16_array(payload + at.duration, duration, count - 1);
  get16_array(payload + at.pitch, pitch, count - 1);
  for (int i = 0; i < count; ++i) marks[i] = kvx::get_le32s(payload + at.marks + 4 * i);
  get16_array(payload + at.voiced, voiced, count);
}
