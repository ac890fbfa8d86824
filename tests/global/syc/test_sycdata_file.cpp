/*
 * Checks the on-disk form of static data at two levels: the 16-byte header that gives the sizes
 * and offsets of two segments, and the chain of records inside a segment. The header is encoded
 * and decoded back, then layouts are judged against a file size alone, with no file opened.
 * Segments are built in memory, where a first word leads to linked records, and are accepted whole
 * or damaged in one way each.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/byteio.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycdata_file.h"

namespace {

using kvx::DatLayout;

TEST(DatHeader, RoundTripsLittleEndian) {
  // The second segment starts where the first ends, and the four bytes of size[0] all differ, so a
  // swapped byte order shows: 0x04, the lowest, must come first.
  const DatLayout layout{{0x01020304, 40}, {16, 16 + 0x01020304}};
  uint8_t bytes[16];
  kvx::dat_encode_header(bytes, layout);
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[3], 0x01);
  const DatLayout back = kvx::dat_decode_header(bytes);
  EXPECT_EQ(back.size[0], layout.size[0]);
  EXPECT_EQ(back.offset[1], layout.offset[1]);
}

struct LayoutCase {
  const char* what;
  DatLayout layout;
  uint64_t file_size;
  bool valid;
};

class DatLayoutCheck : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DatLayoutCheck, AgainstFileSize) {
  EXPECT_EQ(kvx::dat_layout_valid(GetParam().layout, GetParam().file_size), GetParam().valid) << GetParam().what;
}

// Segments of 64 and 8 bytes after the header end at 88, and 33 bytes must follow: 121 passes, 120
// fails. In the wrapping case 16 + 0xFFFFFFF0 is 0 in 32 bits, so ends must be summed wider.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatLayoutCheck,
    ::testing::Values(LayoutCase{"written by us", {{64, 8}, {16, 80}}, 16 + 64 + 8 + 33, true},
                      LayoutCase{"extra bytes before signature", {{64, 8}, {16, 80}}, 200, true},
                      LayoutCase{"truncated signature", {{64, 8}, {16, 80}}, 16 + 64 + 8 + 32, false},
                      LayoutCase{"truncated segment", {{64, 8}, {16, 80}}, 90, false},
                      LayoutCase{"empty file", {{0, 0}, {0, 0}}, 0, false},
                      LayoutCase{"offset inside header", {{64, 8}, {8, 80}}, 200, false},
                      LayoutCase{"unaligned offset", {{64, 8}, {18, 82}}, 200, false},
                      LayoutCase{"segment without first word", {{64, 0}, {16, 80}}, 200, false},
                      LayoutCase{"overlapping segments", {{64, 8}, {16, 40}}, 200, false},
                      LayoutCase{"huge size wraps", {{0xFFFFFFF0u, 8}, {16, 16}}, 200, false},
                      LayoutCase{"beyond 32-bit reach", {{0x7FF00000u, 8}, {16, 0x7FF00010u}}, 0x100000000ull,
                                 false}));

// A segment of size bytes with records at the given offsets; the buffer has
// room past the segment for records placed beyond its end.
std::vector<uint8_t> segment_with_records(const std::vector<uint32_t>& chain, uint32_t size) {
  std::vector<uint8_t> seg(size + sizeof(SycStad) * 4, 0);
  // Offsets count from the segment's start; 0 means no record, both here and in a record's next.
  kvx::put_le32(seg.data(), chain.empty() ? 0 : chain[0]);
  for (size_t i = 0; i < chain.size(); ++i) {
    uint8_t* r = seg.data() + chain[i];
    std::memcpy(r, "/data/file", 11);
    kvx::put_le32(r + offsetof(SycStad, next), i + 1 < chain.size() ? chain[i + 1] : 0);
  }
  return seg;
}

TEST(DatSegment, AcceptsAGoodChain) {
  auto seg = segment_with_records({4, 284, 564}, 900);
  EXPECT_TRUE(kvx::dat_segment_valid(seg.data(), 900));
  auto empty = segment_with_records({}, 4);
  EXPECT_TRUE(kvx::dat_segment_valid(empty.data(), 4));
}

TEST(DatSegment, RefusesRecordsOutsideOrLooping) {
  // Offset 700 lies inside the 900 bytes, but the record starting there runs past them.
  auto past_end = segment_with_records({4, 700}, 900);
  EXPECT_FALSE(kvx::dat_segment_valid(past_end.data(), 900));
  auto loop = segment_with_records({4, 284}, 900);
  // The last record now leads back to the first, 4 to 284 to 4, so following next would never
  // reach 0.
  kvx::put_le32(loop.data() + 284 + offsetof(SycStad, next), 4);
  EXPECT_FALSE(kvx::dat_segment_valid(loop.data(), 900));
  auto unaligned = segment_with_records({6}, 900);
  EXPECT_FALSE(kvx::dat_segment_valid(unaligned.data(), 900));
  auto no_nul = segment_with_records({4}, 900);
  std::memset(no_nul.data() + 4, 'x', SYC_STAD_PATH_SIZE);
  EXPECT_FALSE(kvx::dat_segment_valid(no_nul.data(), 900));
}

}  // namespace
