// Bit fields, dequantisation tables, frame coding, packets and the unit
// readers on hand-built voice files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/syc/sycitems.h"
#include "tessara/hnm/hnm_bits.h"
#include "tessara/hnm/hnm_packet.h"
#include "tessara/hnm/hnm_tab.h"
#include "tessara/hnm/hnm_unit.h"
#include "tests/tessara/hnm/hnm_fixtures.h"

namespace {

using hnm_test::make_table;
using hnm_test::view;

// Writes fields of uneven width, then reads them back in the same order; the byte checks pin the
// layout itself, which a round trip alone would not.
TEST(HnmBits, FieldsRunLeastSignificantBitFirstAcrossBytes) {
  HnmBitWriter w;
  w.put(0x5, 3);      // bits 0-2
  w.put(0x1ff, 9);    // bits 3-11
  w.put(0xabcd, 16);  // bits 12-27
  // A field of no bits must leave the position alone, hence the total of 29 = 3 + 9 + 16 + 1.
  w.put(0, 0);
  w.put(1, 1);        // bit 28
  EXPECT_EQ(w.bits(), 29);
  ASSERT_EQ(w.bytes().size(), 4u);
  EXPECT_EQ(w.bytes()[0], 0x5 | (0x1f << 3));
  // The 9-bit field starts at bit 3, so five of its bits end byte 0 and four start byte 1. The low
  // four bits of 0xabcd, 0xd, fill the rest.
  EXPECT_EQ(w.bytes()[1], 0xf | (0xd << 4));
  HnmBitReader r(w.bytes().data(), static_cast<int64_t>(w.bytes().size()));
  uint32_t v = 0;
  ASSERT_TRUE(r.read(3, &v));
  EXPECT_EQ(v, 0x5u);
  ASSERT_TRUE(r.read(9, &v));
  EXPECT_EQ(v, 0x1ffu);
  ASSERT_TRUE(r.read(16, &v));
  EXPECT_EQ(v, 0xabcdu);
  ASSERT_TRUE(r.read(1, &v));
  EXPECT_EQ(v, 1u);
  // 29 bits occupy four bytes, so three padding bits remain readable; the reader knows bytes, not
  // the number of bits written.
  EXPECT_TRUE(r.read(3, &v)) << "padding up to the byte end";
  EXPECT_FALSE(r.read(1, &v)) << "nothing past the last byte";
  // Nothing is left to read here, and 33 bits would not fit in v either.
  EXPECT_FALSE(r.read(33, &v));
}

// Reads the same 13 bits twice, from the copy and straight from the source, and expects equal
// values. The reader thus serves as the reference for copy().
TEST(HnmBits, CopyKeepsUnalignedBits) {
  const uint8_t source[] = {0xb6, 0x5d, 0x03};
  // The starts cover byte-aligned (0, 8) and unaligned (3) sources, the prefixes an aligned and an
  // unaligned target. The furthest copy ends at bit 21 of the 24 in source.
  for (int from : {0, 3, 8}) {
    for (int prefix : {0, 5}) {
      HnmBitWriter w;
      w.put(0, prefix);
      w.copy(source, from, 13);
      HnmBitReader got(w.bytes().data(), static_cast<int64_t>(w.bytes().size()));
      HnmBitReader want(source, sizeof source);
      uint32_t a = 0, b = 0;
      ASSERT_TRUE(got.skip(prefix) && want.skip(from));
      ASSERT_TRUE(got.read(13, &a) && want.read(13, &b));
      EXPECT_EQ(a, b) << "from " << from << " after " << prefix;
    }
  }
}

TEST(HnmTab, HeaderAndBlocks) {
  // A rate of 16000 gives 31 coefficients; a reduced frame drops 14 of them and keeps 17, which
  // the two bit counts below multiply by their widths, 124 and 34 bits.
  const auto t = make_table(3, 16000, 4, 2, 100);
  const HnmTable table = view(t);
  ASSERT_TRUE(table.valid());
  EXPECT_EQ(table.rate(), 16000);
  EXPECT_EQ(table.coefs(), 31);
  EXPECT_EQ(table.blocks(), 3);
  HnmBlock b;
  ASSERT_TRUE(table.block(2, &b));
  // make_table gives index t the factor t + 1, so index 2 has factor 3.
  EXPECT_EQ(b.factor, 3);
  EXPECT_EQ(b.full_bits, 31 * 4);
  EXPECT_EQ(b.reduced_bits, 17 * 2);
  EXPECT_EQ(b.full[7].offset, 100);
  EXPECT_FALSE(table.block(3, &b));
  // An index without a block yields factor 0, where block() reports false.
  EXPECT_EQ(table.factor(3), 0);
  EXPECT_EQ(hnm_coefs_for_rate(8000), 25);
  EXPECT_EQ(hnm_coefs_for_rate(11025), 27);
  // The size field still states the whole table, but 24 bytes cannot hold even one block of 6 x 31
  // - 41 = 145 bytes.
  const std::vector<uint8_t> cut(t.begin(), t.begin() + 24);
  EXPECT_FALSE(view(cut).valid());
}

// Alternates full and reduced frames, so the decoder has to follow the flag bit of each frame to
// find where the next one begins.
TEST(HnmTab, FramesRoundTripThroughAnN25Table) {
  const auto t = make_table(2, 8000, 6, 5, 1000);
  HnmBlock block;
  ASSERT_TRUE(view(t).block(1, &block));
  const int n = 25;
  std::vector<std::vector<uint16_t>> frames;
  std::vector<bool> full;
  for (int f = 0; f < 5; ++f) {
    std::vector<uint16_t> frame(n);
    // Values run from 1000 to 1031. Less the table offset of 1000 they are 0 to 31, which fits
    // both the 6-bit full fields and the 5-bit reduced ones, so coding loses nothing.
    for (int i = 0; i < n; ++i) frame[static_cast<size_t>(i)] = static_cast<uint16_t>(1000 + (i * 7 + f * 13) % 32);
    full.push_back(f % 2 == 0);
    // A reduced frame does not carry coefficients 1 to 14 and decodes them as zero; the expected
    // frame must hold zeros there to compare equal.
    if (!full.back())
      for (int i = 1; i <= HNM_REDUCED_GAP; ++i) frame[static_cast<size_t>(i)] = 0;
    frames.push_back(frame);
  }
  HnmBitWriter w;
  for (size_t f = 0; f < frames.size(); ++f) hnm_encode_frame(block, full[f], frames[f].data(), &w);
  // Each frame adds one flag bit: three full frames of 151 bits and two reduced ones of 56 make
  // 565 bits.
  EXPECT_EQ(w.bits(), 3 * (1 + 25 * 6) + 2 * (1 + 11 * 5));
  HnmBitReader r(w.bytes().data(), static_cast<int64_t>(w.bytes().size()));
  std::vector<uint16_t> decoded(frames.size() * n);
  // The result counts coefficients over all the frames, 5 x 25 = 125, not frames.
  ASSERT_EQ(hnm_decode_frames(block, n, &r, static_cast<int>(frames.size()), decoded.data()), 5 * n);
  for (size_t f = 0; f < frames.size(); ++f)
    EXPECT_EQ(std::vector<uint16_t>(decoded.begin() + static_cast<std::ptrdiff_t>(f * n),
                                    decoded.begin() + static_cast<std::ptrdiff_t>((f + 1) * n)),
              frames[f])
        << "frame " << f;
  // Ten bytes are 80 bits, so the data ends inside the first frame, which needs 151.
  HnmBitReader short_reader(w.bytes().data(), 10);
  EXPECT_EQ(hnm_decode_frames(block, n, &short_reader, 5, decoded.data()), -1) << "bits run out";
}

TEST(HnmTab, ReducedFrameDecodesZerosInOneToFourteen) {
  const auto t = make_table(1, 8000, 4, 4, 9);
  HnmBlock block;
  ASSERT_TRUE(view(t).block(0, &block));
  HnmBitWriter w;
  w.put(0, 1);  // reduced
  // Eleven fields holding 1 to 11, for coefficient 0 and coefficients 15 to 24.
  for (int k = 0; k < 25 - HNM_REDUCED_GAP; ++k) w.put(static_cast<uint32_t>(k + 1), 4);
  HnmBitReader r(w.bytes().data(), static_cast<int64_t>(w.bytes().size()));
  // Filled with 0xffff so that the zeros expected in 1 to 14 can come from the decoder alone.
  std::vector<uint16_t> frame(25, 0xffff);
  ASSERT_EQ(hnm_decode_frames(block, 25, &r, 1, frame.data()), 25);
  EXPECT_EQ(frame[0], 9 + 1);
  for (int i = 1; i <= HNM_REDUCED_GAP; ++i) EXPECT_EQ(frame[static_cast<size_t>(i)], 0) << i;
  // Coefficient i is field i - 14, whose value is i - 13: coefficient 15 gives 9 + 2 = 11 and
  // coefficient 24 gives 9 + 11 = 20.
  for (int i = 15; i < 25; ++i) EXPECT_EQ(frame[static_cast<size_t>(i)], 9 + i - 13) << i;
}

// `count` full frames of a table block coded into a half.
std::vector<uint8_t> coded_frames(const std::vector<uint8_t>& t, int index, int count, int64_t* bits) {
  // The index must name a block of t, since the result of block() is not looked at.
  HnmBlock block;
  view(t).block(index, &block);
  HnmBitWriter w;
  // With the default table (offset 0, 3-bit fields) the value 3 survives coding, and a frame of 25
  // coefficients takes 1 + 75 = 76 bits. A half may therefore end inside a byte, which is why the
  // bit count goes back to the caller as well.
  std::vector<uint16_t> frame(static_cast<size_t>(view(t).coefs()), 3);
  for (int f = 0; f < count; ++f) hnm_encode_frame(block, true, frame.data(), &w);
  *bits = w.bits();
  return w.take();
}

// Thirty frames of 76 bits are 2280 bits, or 285 bytes; after a header of 6 bytes the packet has
// 291. The frames start on a byte boundary, which frames_byte reports and the memcmp relies on.
TEST(HnmPacket, HeaderOfDurationAndF0Is42BitsPaddedTo48) {
  const auto t = make_table(4);
  int64_t bits = 0;
  const auto frames = coded_frames(t, 2, 30, &bits);
  const HnmHalf half{2, 3, 30, frames.data(), bits};
  const auto packet = hnm_write_packet(half, 900, 120, 100);
  EXPECT_EQ(packet.size(), 6u + static_cast<size_t>((bits + 7) / 8)) << bits << " bits";
  HnmPacketInfo info;
  ASSERT_TRUE(hnm_packet_info(packet.data(), static_cast<int>(packet.size()), t.data(), static_cast<int>(t.size()), &info));
  EXPECT_EQ(info.frames_byte, 6);
  EXPECT_EQ(info.index, 2);
  EXPECT_EQ(info.duration_ms, 900);
  EXPECT_EQ(info.f0_start, 120);
  EXPECT_EQ(info.f0_end, 100);
  EXPECT_EQ(info.frames, 30);
  EXPECT_EQ(0, std::memcmp(packet.data() + 6, frames.data(), frames.size() - 1));
  // Without duration and F0: 8 + 1 bits, two bytes.
  const auto bare = hnm_write_packet(half, -1, -1, -1);
  EXPECT_EQ(bare.size(), 2u + static_cast<size_t>((bits + 7) / 8));
}

// One phoneme spans the second half of the previous unit and the first half of the current one.
// Each half gets a packet, and the phoneme's duration and F0 line are split in proportion to the
// natural lengths of the halves, here 30 ms to 15 ms.
TEST(HnmPacket, PhonemePacketsShareDurationAndF0ByTheHalvesLengths) {
  const auto t = make_table(4);
  int64_t bits_a = 0, bits_b = 0;
  const auto a = coded_frames(t, 1, 3, &bits_a);  // 3 frames of factor 2: 30 ms
  const auto b = coded_frames(t, 0, 3, &bits_b);  // 3 frames of factor 1: 15 ms
  const HnmHalf previous{1, 2, 3, a.data(), bits_a};
  const HnmHalf current{0, 1, 3, b.data(), bits_b};
  struct Case {
    const char* name;
    bool prosody;
    int samples;
    int f0_first, f0_last;
    std::vector<int> durations;  // -1: none
    std::vector<std::pair<int, int>> f0;
  };
  // 960 samples at 16000 Hz are 60 ms, split 2:1 into 40 and 20 ms. F0 is cut at the same point:
  // 100 + 60 x 2 / 3 = 140 Hz ends the first packet and starts the second. A value of -1 marks a
  // field left out of the packet.
  const Case cases[] = {
      {"no prosody", false, 0, 0, 0, {-1, -1}, {{-1, -1}, {-1, -1}}},
      {"60 ms from 100 to 160 Hz", true, 960, 100, 160, {40, 20}, {{100, 140}, {140, 160}}},
      {"kept F0", true, 960, -1, -1, {40, 20}, {{-1, -1}, {-1, -1}}},
  };
  for (const Case& c : cases) {
    const auto packets = hnm_make_packets(previous, current, c.prosody, c.samples, 16000, c.f0_first, c.f0_last);
    ASSERT_EQ(packets.size(), 2u) << c.name;
    for (size_t k = 0; k < 2; ++k) {
      HnmPacketInfo info;
      ASSERT_TRUE(hnm_packet_info(packets[k].data(), static_cast<int>(packets[k].size()), t.data(),
                                  static_cast<int>(t.size()), &info));
      // The packet of the previous half, table index 1, comes first.
      EXPECT_EQ(info.index, k == 0 ? 1 : 0) << c.name;
      EXPECT_EQ(info.frames, 3) << c.name;
      EXPECT_EQ(info.duration_ms, c.durations[k]) << c.name << " packet " << k;
      EXPECT_EQ(info.f0_start, c.f0[k].first) << c.name << " packet " << k;
      EXPECT_EQ(info.f0_end, c.f0[k].second) << c.name << " packet " << k;
    }
  }
  const HnmHalf empty{1, 2, 0, nullptr, 0};
  EXPECT_EQ(hnm_make_packets(empty, current, true, 960, 16000, 100, 160).size(), 1u) << "an empty half makes no packet";
  EXPECT_TRUE(hnm_make_packets(empty, HnmHalf{}, true, 960, 16000, 100, 160).empty()) << "two empty halves";
}

// ---------------------------------------------------------------------------
// Unit readers.

// Voice files of one part: a .seg with the given 12-byte records, a coded
// signal of `signal_bytes` bytes and a table of 4 indices.
struct Files {
  // The entries of voice refer to the storage of these vectors, so a test that replaces seg or hnm
  // must rebuild the matching HnmFile before reading a unit.
  std::vector<uint8_t> seg, hnm, tab;
  HnmVoiceFiles voice;

  Files(std::vector<std::vector<int>> records, int signal_bytes, int type = 0) : hnm(static_cast<size_t>(signal_bytes)) {
    tab = make_table(4);
    for (const auto& r : records) {
      // A record is a 32-bit offset, two 16-bit sizes and four single bytes: join mark, end mark
      // and the two table indices.
      uint8_t b[12];
      kvx::put_le32(b, static_cast<uint32_t>(r[0]));
      kvx::put_le16(b + 4, static_cast<uint16_t>(r[1]));
      kvx::put_le16(b + 6, static_cast<uint16_t>(r[2]));
      for (int k = 0; k < 4; ++k) b[8 + k] = static_cast<uint8_t>(r[static_cast<size_t>(3 + k)]);
      seg.insert(seg.end(), b, b + 12);
    }
    voice.unit_type = type;
    voice.segmentation = {HnmFile{seg.data(), static_cast<int64_t>(seg.size()), nullptr}};
    voice.signal = {HnmFile{hnm.data(), static_cast<int64_t>(hnm.size()), nullptr}};
    voice.table = view(tab);
    voice.voice = 1;
    voice.voice_name = "v1";
  }
};

HnmRequest uac(int n, int part, std::vector<int32_t> positions) {
  HnmRequest r;
  r.kind = SYC_UAC_ID;
  // n is stored as given and need not match the number of positions, so a test can claim 33
  // phonemes while passing one position.
  kvx::store_native<int16_t>(r.bytes, static_cast<int16_t>(n));
  kvx::store_native<int16_t>(r.bytes + 2, static_cast<int16_t>(part));
  for (size_t k = 0; k < positions.size(); ++k) kvx::store_native<int32_t>(r.bytes + 4 + 4 * k, positions[k]);
  return r;
}

TEST(HnmUnit, SegRecordsBecomeUnits) {
  // offset, first size, whole size, join mark, end mark, table 1, table 2
  Files f({{10, 20, 50, 8, 14, 1, 2}}, 100);
  HnmUnit u;
  std::string message;
  ASSERT_EQ(hnm_read_unit(f.voice, uac(2, 0, {0}), 0, &u, &message), 0) << message;
  EXPECT_EQ(u.offset, 10);
  EXPECT_EQ(u.first_size, 20);
  EXPECT_EQ(u.whole_size, 50);
  // Table indices 1 and 2 have factors 2 and 3.
  EXPECT_EQ(u.factor1, 2);
  EXPECT_EQ(u.factor2, 3);
  // Marks become frame counts through the factor of their half: the join at 8 / 2 = 4 frames, the
  // end (14 - 8) / 3 = 2 frames later. The end mark counts from the start of the unit.
  EXPECT_EQ(u.join_frame, 4);
  EXPECT_EQ(u.end_frame, 6);
}

TEST(HnmUnit, BadRequestsAndRecordsAreFetchErrors) {
  struct Case {
    const char* name;
    std::vector<int> record;
    HnmRequest request;
    int k;
    const char* message;
  };
  const std::vector<int> good = {10, 20, 50, 8, 14, 1, 2};
  // Each row departs from a good request in one respect. A request of n phonemes has n - 1 units,
  // so unit 2 of 3 phonemes does not exist. Position 4 would need 16 bytes of a 12-byte .seg,
  // offset 60 plus 50 bytes passes the 100 of the signal, and table index 9 is beyond the four
  // blocks.
  const Case cases[] = {
      {"one phoneme", good, uac(1, 0, {0}), 0, "reception d'uac de longueur incorrecte (1)\n"},
      {"33 phonemes", good, uac(33, 0, {0}), 0, "reception d'uac de longueur incorrecte (33)\n"},
      {"unit index", good, uac(3, 0, {0, 0}), 2,
       "erreur interne : requete pour le diphone d'indice 2 dans une uac de longueur 3.\n"},
      {"part", good, uac(2, 1, {0}), 0,
       "reception d'uac specifiant une partie de dictionnaire incorrecte (1), pour la voix #1 (v1)\n"},
      {"record outside the .seg", good, uac(2, 0, {4}), 0, "segmentation[0] : enregistrement hors du fichier (4)\n"},
      {"negative record position", good, uac(2, 0, {-12}), 0,
       "segmentation[0] : enregistrement hors du fichier (-12)\n"},
      {"second mark below the first", {10, 20, 50, 8, 4, 1, 2}, uac(2, 0, {0}), 0,
       "erreur interne : marquage de diphone incorrecte\n"},
      {"unit beyond the signal", {60, 20, 50, 8, 14, 1, 2}, uac(2, 0, {0}), 0,
       "erreur interne : marquage de diphone incorrecte\n"},
      {"table index without a block", {10, 20, 50, 8, 14, 1, 9}, uac(2, 0, {0}), 0,
       "erreur interne : marquage de diphone incorrecte\n"},
  };
  for (const Case& c : cases) {
    Files f({c.record}, 100);
    HnmUnit u;
    std::string message;
    EXPECT_EQ(hnm_read_unit(f.voice, c.request, c.k, &u, &message), HNM_FIN) << c.name;
    // The text is compared whole, closing newline included.
    EXPECT_EQ(message, c.message) << c.name;
  }
}

// A .sgm of one description over phonemes 0..d with the given marks and
// table indices; boundaries every 10 bytes.
std::vector<uint8_t> sgm_description(int d, const std::vector<uint8_t>& marks, const std::vector<uint8_t>& indices,
                                     int32_t base) {
  // m is where the position data starts: 8 header bytes, 2d more, a count byte and the table
  // indices. For d = 3 and four indices m is 19, and the description takes 19 + 4 + 12 + 6 = 41
  // bytes.
  const int m = 8 + 2 * d + 1 + static_cast<int>(indices.size());
  std::vector<uint8_t> b(static_cast<size_t>(m + 4 + 4 * d + 2 * d), 0);
  b[0] = 0;
  b[1] = static_cast<uint8_t>(d);
  kvx::put_le16(b.data() + 4, static_cast<uint16_t>(m));
  b[static_cast<size_t>(8 + 2 * d)] = static_cast<uint8_t>(indices.size());
  std::copy(indices.begin(), indices.end(), b.begin() + 9 + 2 * d);
  kvx::put_le32(b.data() + m, static_cast<uint32_t>(base));
  // Two 16-bit boundaries per unit, 10, 20, 30 and so on, counted from base; the marks follow
  // them, two bytes per unit.
  for (int i = 0; i < 2 * d; ++i) kvx::put_le16(b.data() + m + 4 + 2 * i, static_cast<uint16_t>(10 * (i + 1)));
  std::copy(marks.begin(), marks.end(), b.begin() + m + 4 + 4 * d);
  return b;
}

HnmRequest uac2(int first, int last, int part, int32_t position) {
  HnmRequest r;
  r.kind = SYC_UAC_ID2;
  r.bytes[0] = static_cast<uint8_t>(first);
  r.bytes[1] = static_cast<uint8_t>(last);
  r.bytes[2] = static_cast<uint8_t>(part);
  // The position starts at byte 4, after the first index, the last index and the part; byte 3 is
  // not set here.
  kvx::store_native<int32_t>(r.bytes + 4, position);
  return r;
}

TEST(HnmUnit, PolyphoneDescriptionsLocateTheirUnits) {
  Files f({}, 200, 3);
  // Three units with the mark pairs (4, 6), (2, 3) and (8, 9). Unit j takes the table indices of
  // phonemes j and j + 1.
  f.seg = sgm_description(3, {4, 6, 2, 3, 8, 9}, {0, 1, 2, 3}, 5);
  f.voice.segmentation[0] = HnmFile{f.seg.data(), static_cast<int64_t>(f.seg.size()), nullptr};
  HnmUnit u;
  std::string message;
  ASSERT_EQ(hnm_read_unit2(f.voice, uac2(1, 3, 0, 0), 0, &u, &message), 0) << message;
  // Unit 1 of the description: boundaries 10 x (2j - 1 + 1) ...
  EXPECT_EQ(u.offset, 5 + 20);
  // Unit 1 runs between the boundaries 20, 30 and 40: 10 bytes to the join and 20 in all.
  EXPECT_EQ(u.first_size, 10);
  EXPECT_EQ(u.whole_size, 20);
  EXPECT_EQ(u.table1, 1);
  EXPECT_EQ(u.table2, 2);
  EXPECT_EQ(u.join_frame, 2 / 2);
  // The second mark counts from the join here, so the end is at 1 + 3 / 3 = 2 frames. In a .seg
  // record it counts from the start of the unit.
  EXPECT_EQ(u.end_frame, 1 + 3 / 3);
  ASSERT_EQ(hnm_read_unit2(f.voice, uac2(0, 3, 0, 0), 0, &u, &message), 0) << message;
  EXPECT_EQ(u.offset, 5) << "unit 0 starts at the base";

  // A span from 2 to 2 is a single phoneme, 4 lies past the description's last phoneme 3, and
  // position 1000 is far outside its 41 bytes.
  const struct {
    HnmRequest request;
    int k;
    const char* message;
  } bad[] = {
      {uac2(2, 2, 0, 0), 0, "reception d'uac de longueur incorrecte (1)\n"},
      {uac2(1, 3, 0, 0), 2, "erreur interne : requete pour le diphone d'indice 2 dans une uac de longueur 3.\n"},
      {uac2(1, 4, 0, 0), 0, "indices debut et fin de sous-uac incoherentes par rapport aux indices de l'uac\n"},
      {uac2(0, 2, 1, 0), 0,
       "reception d'uac specifiant une partie de dictionnaire incorrecte (1), pour la voix #1 (v1)\n"},
      {uac2(0, 2, 0, 1000), 0, "segmentation[0] : description hors du fichier (1000)\n"},
      {uac2(0, 3, 0, 0), 2, "erreur interne : marquage de diphone incorrecte\n"},  // second mark 9 / 4 = 2 < join?
  };
  // Puts 0 in place of 8 as the first mark of the last unit, which the last case asks for with k =
  // 2. The other cases fail on the request itself, whatever the marks are.
  f.seg = sgm_description(3, {4, 6, 2, 3, 0, 9}, {0, 1, 2, 3}, 5);
  f.voice.segmentation[0] = HnmFile{f.seg.data(), static_cast<int64_t>(f.seg.size()), nullptr};
  for (const auto& c : bad) {
    std::string text;
    EXPECT_EQ(hnm_read_unit2(f.voice, c.request, c.k, &u, &text), HNM_FIN) << c.message;
    EXPECT_EQ(text, c.message);
  }
}

TEST(HnmUnit, PhonemeFramesJoinTwoHalves) {
  const auto tab = make_table(4);
  int64_t bits = 0;
  // 2 x 76 = 152 bits, so a half fills exactly 19 bytes and the copies below lie end to end.
  const auto half = coded_frames(tab, 1, 2, &bits);  // 2 full frames, table 1
  std::vector<uint8_t> signal;
  for (int u = 0; u < 4; ++u) signal.insert(signal.end(), half.begin(), half.end());
  Files f({}, 0);
  f.hnm = signal;
  f.voice.signal[0] = HnmFile{f.hnm.data(), static_cast<int64_t>(f.hnm.size()), nullptr};
  const int64_t size = static_cast<int64_t>(half.size());
  HnmUnit a;
  a.table1 = a.table2 = 1;
  a.factor1 = a.factor2 = 2;
  a.first_size = size;
  a.whole_size = 2 * size;
  a.join_frame = 2;
  a.end_frame = 4;
  HnmUnit b = a;
  // The phoneme takes the second half of a, bytes 19 to 37, and the first half of b, from byte 38.
  // The two are contiguous in the signal, so there is nothing to smooth and join is 0.
  b.offset = 2 * size;  // right after a: no join
  HnmPhonemeFrames frames;
  std::string message;
  ASSERT_EQ(hnm_read_frames(f.voice, a, b, true, &frames, &message), 0) << message;
  EXPECT_EQ(frames.count, 4);
  EXPECT_EQ(frames.join, 0);
  EXPECT_EQ(frames.frames.size(), 4u * 25u);
  // Coefficient 7 of frame 2, the first frame taken from b.
  EXPECT_EQ(frames.frames[2 * 25 + 7], 3);
  b.offset = size;  // elsewhere: the join is the first frame of b's half
  ASSERT_EQ(hnm_read_frames(f.voice, a, b, false, &frames, &message), 0) << message;
  EXPECT_EQ(frames.join, 2);
  EXPECT_EQ(frames.halves[0].bit_count, bits);
  EXPECT_EQ(frames.halves[1].frames, 2);
  // A default unit contributes no frames, leaving the two of b and no join even though b starts
  // elsewhere.
  ASSERT_EQ(hnm_read_frames(f.voice, HnmUnit{}, b, true, &frames, &message), 0) << message;
  EXPECT_EQ(frames.count, 2) << "no previous unit";
  EXPECT_EQ(frames.join, 0);
}

}  // namespace
