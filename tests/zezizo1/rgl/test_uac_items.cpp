// Payloads of the unit items: the factor item round trip and the length
// checks every reader makes before it touches a field.
#include <gtest/gtest.h>

#include <vector>

#include "base/byteio.h"
#include "zezizo1/rgl/uac_items.h"

namespace {

TEST(UacFac, RoundTrip) {
  const int16_t duration[] = {2048, 4096};
  const int16_t pitch[] = {1024, -5};
  const int32_t marks[] = {0, 160, 330};
  const int16_t voiced[] = {1, 0, 1};
  std::vector<uint8_t> p(uac_fac_size(3));
  ASSERT_EQ(p.size(), 42u);
  uac_fac_write({123456, UAC_SOURCE_STATIC, UAC_POS_INNER, 3, 0, 0}, {duration, pitch, marks, voiced}, p.data());

  UacFacHeader h;
  ASSERT_TRUE(uac_fac_read_header(p.data(), 42, &h));
  EXPECT_EQ(h.origin, 123456u);
  EXPECT_EQ(h.source, UAC_SOURCE_STATIC);
  EXPECT_EQ(h.position, UAC_POS_INNER);
  EXPECT_EQ(h.count, 3);
  int16_t d[2], pt[2], v[3];
  int32_t m[3];
  uac_fac_read_arrays(p.data(), 3, d, pt, m, v);
  EXPECT_EQ(d[1], 4096);
  EXPECT_EQ(pt[1], -5);
  EXPECT_EQ(m[2], 330);
  EXPECT_EQ(v[1], 0);
  // The arrays sit where the layout says: marks after 16 + 4 (c - 1).
  EXPECT_EQ(kvx::get_le32s(p.data() + 16 + 8 + 4), 160);
}

TEST(UacFac, HeaderAndLengthMustAgree) {
  std::vector<uint8_t> p(uac_fac_size(3));
  kvx::put_le16(p.data() + 6, 3);
  UacFacHeader h;
  for (int size : {0, 15, 16, 41, 43}) EXPECT_FALSE(uac_fac_read_header(p.data(), size, &h)) << size;
  EXPECT_TRUE(uac_fac_read_header(p.data(), 42, &h));
  for (int count : {0, -1, 1001, 32767}) {
    kvx::put_le16(p.data() + 6, static_cast<uint16_t>(count));
    EXPECT_FALSE(uac_fac_read_header(p.data(), 42, &h)) << count;
  }
  EXPECT_FALSE(uac_fac_read_header(nullptr, 42, &h));
}

TEST(UacId, ShortPayloadsAreRefusedAndAbsentOffsetsZero) {
  UacId id{};
  id.n = 3;
  id.part = 1;
  id.offsets[0] = 2112;
  id.offsets[1] = 4224;
  id.offsets[2] = 6336;
  std::vector<uint8_t> p(UAC_ID_SIZE);
  uac_id_write(id, p.data());
  UacId back;
  ASSERT_TRUE(uac_id_read(p.data(), UAC_ID_SIZE, &back));
  EXPECT_EQ(back.n, 3);
  EXPECT_EQ(back.part, 1);
  EXPECT_EQ(back.offsets[2], 6336);
  EXPECT_TRUE(uac_id_read(p.data(), 16, &back));  // exactly its three offsets
  EXPECT_EQ(back.offsets[3], 0);
  for (int size : {0, 3, 15}) EXPECT_FALSE(uac_id_read(p.data(), size, &back)) << size;
  // A count out of range is the reader's to refuse; only the bytes of up
  // to 32 offsets are asked for.
  kvx::put_le16(p.data(), 33);
  EXPECT_TRUE(uac_id_read(p.data(), UAC_ID_SIZE, &back));
  EXPECT_FALSE(uac_id_read(p.data(), UAC_ID_SIZE - 1, &back));
}

TEST(UacRef, HeaderAndInlineSignal) {
  std::vector<uint8_t> p(12);
  uac_ref_write_header(UAC_REF_INLINE, 3, 16000, p.data());
  UacRef r;
  ASSERT_TRUE(uac_ref_read(p.data(), 12, &r));
  EXPECT_EQ(r.kind, UAC_REF_INLINE);
  EXPECT_EQ(r.coding, 3);
  EXPECT_EQ(r.rate, 16000);
  EXPECT_EQ(r.signal_bytes, 4);
  EXPECT_EQ(r.signal, p.data() + 8);
  EXPECT_FALSE(uac_ref_read(p.data(), 7, &r));
}

}  // namespace
