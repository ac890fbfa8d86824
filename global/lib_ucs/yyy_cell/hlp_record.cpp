// The helper record SYC_LNG_HLP (see hlp_record.h).
#include "global/lib_ucs/yyy_cell/hlp_record.h"

#include <algorithm>
#include <cstring>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"

// Reads and writes the flat helper record. The writer appends strings and notes their offsets;
// loading copies an item's payload into a full record and returns the data size that hlp_field
// needs to check those offsets.
const char* hlp_field_key(int field) {
  static const char* const kKeys[HLP_FIELD_COUNT] = {Lng_HLP_word, Lng_HLP_synchro, Lng_HLP_punct,
                                                     Lng_HLP_eos,  Lng_HLP_tag,     Lng_HLP_xsc,
                                                     Lng_HLP_bracket, Lng_HLP_comment};
  return field >= 0 && field < HLP_FIELD_COUNT ? kKeys[field] : nullptr;
}

const char* hlp_field(const LngHlpRecord& record, int field, int data_used) {
  if (field < 0 || field >= HLP_FIELD_COUNT) return nullptr;
  const int end = std::clamp(data_used, 0, LNG_HLP_DATA_SIZE);
  const int at = record.offset[field];
  // Past this check end is at least 2, so the look at data[end - 1] stays in range.
  if (at == 0 || at >= end) return nullptr;
  const char* s = record.data + at;
  // A data area that ends on a NUL (the usual case) terminates every field.
  if (record.data[end - 1] == '\0') return s;
  return std::memchr(s, '\0', static_cast<size_t>(end - at)) != nullptr ? s : nullptr;
}

int hlp_record_load(LngHlpRecord* record, const SycItem& item) {
  const uint8_t* payload = SycItemPayload(item);
  const int size = item.length != 0 && payload != nullptr ? std::min(SycItemSize(item), LNG_HLP_RECORD_SIZE) : 0;
  auto* bytes = reinterpret_cast<uint8_t*>(record);
  if (size > 0) std::memcpy(bytes, payload, static_cast<size_t>(size));
  // Zeroing the tail makes offsets cut off by a short payload read as absent.
  std::memset(bytes + size, 0, sizeof *record - static_cast<size_t>(size));
  // A 30-byte payload gives 10; one shorter than the header gives 0.
  return std::max(0, size - LNG_HLP_HEADER_SIZE);
}

HlpRecordWriter::HlpRecordWriter(LngHlpRecord* record, bool clear_all) : m_record(record) {
  if (clear_all) {
    std::memset(record, 0, sizeof *record);
  } else {
    // Data after byte 0 stays uninitialised until add fills it; item_length covers only the filled
    // part.
    std::memset(record, 0, LNG_HLP_HEADER_SIZE);
    record->data[0] = '\0';
  }
}

// In a fresh record "ab" gets offset 1, fills bytes 1 to 3 and leaves m_used at 4. Adding a field
// again moves its offset to the new string; the old bytes stay counted.
bool HlpRecordWriter::add(int field, const char* s, size_t n) {
  if (!fits(n)) return false;
  m_record->offset[field] = static_cast<uint16_t>(m_used);
  std::memcpy(m_record->data + m_used, s, n);
  m_record->data[m_used + n] = '\0';
  m_used += n + 1;
  return true;
}

bool HlpRecordWriter::add(int field, const char* s) { return add(field, s, std::strlen(s)); }
