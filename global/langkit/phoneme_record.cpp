// The one-point phoneme record (see phoneme_record.h).
#include "global/langkit/phoneme_record.h"

#include "base/byteio.h"

// Packs one pitch point into twelve little-endian bytes; the pitch change wraps by keeping its low
// 8 bits, so 200 is stored as -56 and -3 stays -3.
int8_t syll_narrow_df0(int32_t df0) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(df0) & 0xFF));
}

void syll_phoneme_record(uint8_t* record, const char name[2], int32_t f0, int duration, int32_t df0) {
  kvx::put_le16(record + 0, 1);
  record[2] = static_cast<uint8_t>(name[0]);
  record[3] = static_cast<uint8_t>(name[1]);
  kvx::put_le16(record + 4, static_cast<uint16_t>(f0 & 0xFFFF));
  kvx::put_le16(record + 6, 0);
  // Unlike the pitch change, the duration is clamped: 300 is stored as 255, -5 as 0.
  record[8] = static_cast<uint8_t>(duration > 255 ? 255 : duration < 0 ? 0 : duration);
  record[9] = static_cast<uint8_t>(syll_narrow_df0(df0));
  kvx::put_le16(record + 10, 0);
}
