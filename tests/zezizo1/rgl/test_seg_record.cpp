// Segmentation records: the plain form, the expansion of compressed
// records, and the checks that turn a record into a unit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/byteio.h"
#include "global/appl/dicophon.h"
#include "zezizo1/rgl/seg_record.h"

namespace {

// One marking: a sample position counted from the start of the unit's signal, and a voicing flag.
struct Mark {
  int32_t at;
  int32_t voiced;
};

// Builds a plain record. The vector starts zeroed, so marks that are not given read as position 0,
// unvoiced. Marks are pairs of 32-bit words from byte 64 on, and first, middle and last are
// indices into them.
std::vector<uint8_t> plain(int start, int end, int first, int middle, int last, const std::vector<Mark>& marks) {
  std::vector<uint8_t> r(SEG_RECORD_SIZE);
  kvx::put_le32(r.data() + 16, static_cast<uint32_t>(start));
  kvx::put_le32(r.data() + 20, static_cast<uint32_t>(end));
  kvx::put_le32(r.data() + 36, static_cast<uint32_t>(first));
  kvx::put_le32(r.data() + 40, static_cast<uint32_t>(middle));
  kvx::put_le32(r.data() + 44, static_cast<uint32_t>(last));
  for (size_t i = 0; i < marks.size(); ++i) {
    kvx::put_le32(r.data() + 64 + 8 * i, static_cast<uint32_t>(marks[i].at));
    kvx::put_le32(r.data() + 68 + 8 * i, static_cast<uint32_t>(marks[i].voiced));
  }
  return r;
}

// A compressed record: header words, then the run words as given.
std::vector<uint8_t> packed(int32_t start, int32_t end, int16_t h, int16_t inner, int16_t middle,
                            const std::vector<int16_t>& runs) {
  std::vector<uint8_t> r(14 + 2 * runs.size());
  kvx::put_le32(r.data(), static_cast<uint32_t>(start));
  kvx::put_le32(r.data() + 4, static_cast<uint32_t>(end));
  kvx::put_le16(r.data() + 8, static_cast<uint16_t>(h));
  kvx::put_le16(r.data() + 10, static_cast<uint16_t>(inner));
  kvx::put_le16(r.data() + 12, static_cast<uint16_t>(middle));
  for (size_t i = 0; i < runs.size(); ++i) kvx::put_le16(r.data() + 14 + 2 * i, static_cast<uint16_t>(runs[i]));
  return r;
}

// Start and end are 512-byte blocks, both included: blocks 3 and 4 give 1024 bytes from byte 1536.
// Only marks 2 to 6 enter the unit, renumbered from 0, so the middle 4 becomes 2 and the unvoiced
// mark 5 becomes index 3.
TEST(SegPlain, RecordToUnit) {
  const auto rec = plain(3, 4, 2, 4, 6, {{0, 0}, {0, 0}, {0, 1}, {100, 1}, {200, 1}, {300, 0}, {500, 1}});
  SegMarks m;
  ASSERT_TRUE(seg_read_plain(rec.data(), static_cast<int64_t>(rec.size()), &m));
  auto unit = std::make_unique<RglUnit>();
  ASSERT_TRUE(seg_to_unit(m, false, DICOPHON_LINEAR, unit.get()));
  EXPECT_EQ(unit->start, 3 * 512);
  EXPECT_EQ(unit->length, 1024);
  EXPECT_EQ(unit->count, 5);
  EXPECT_EQ(unit->middle, 2);
  EXPECT_EQ(unit->marks[4], 500);
  EXPECT_EQ(unit->voiced[3], 0);
  EXPECT_EQ(unit->pitch[3], 2048);
  // A record one byte short is refused as a whole.
  EXPECT_FALSE(seg_read_plain(rec.data(), SEG_RECORD_SIZE - 1, &m));
}

// Reading a plain record only copies its fields; the consistency checks belong to seg_to_unit.
// That is why each read succeeds here and each conversion fails. In start_past_31_bits the block
// number itself fits, but 0x7FFFFF * 512 is close to 2^32.
TEST(SegPlain, MarkingsThatCannotBeAUnitAreRefused) {
  struct Case {
    const char* name;
    int start, end, first, middle, last;
    std::vector<Mark> marks;
  } cases[] = {
      {"middle_before_first", 0, 0, 1, 0, 2, {{0, 1}, {10, 1}, {20, 1}}},
      {"middle_after_last", 0, 0, 0, 3, 2, {{0, 1}, {10, 1}, {20, 1}}},
      {"last_before_first", 0, 0, 2, 2, 1, {{0, 1}, {10, 1}, {20, 1}}},
      {"negative_first", 0, 0, -1, 0, 2, {{0, 1}, {10, 1}, {20, 1}}},
      {"last_past_the_record", 0, 0, 0, 0, 256, {{0, 1}}},
      {"marks_going_back", 0, 0, 0, 1, 2, {{0, 1}, {20, 1}, {10, 1}}},
      {"mark_past_the_signal", 0, 0, 0, 1, 2, {{0, 1}, {10, 1}, {256, 1}}},  // 512 bytes: 256 samples
      {"negative_mark", 0, 0, 0, 1, 2, {{-4, 1}, {10, 1}, {20, 1}}},
      {"end_before_start", 4, 2, 0, 1, 2, {{0, 1}, {10, 1}, {20, 1}}},
      {"start_past_31_bits", 0x7FFFFF, 0x7FFFFF, 0, 1, 2, {{0, 1}, {10, 1}, {20, 1}}},
  };
  for (const Case& c : cases) {
    SegMarks m;
    const auto rec = plain(c.start, c.end, c.first, c.middle, c.last, c.marks);
    ASSERT_TRUE(seg_read_plain(rec.data(), SEG_RECORD_SIZE, &m));
    auto unit = std::make_unique<RglUnit>();
    // A sentinel: a refused conversion must leave the caller's unit as it was.
    unit->count = 77;
    EXPECT_FALSE(seg_to_unit(m, false, DICOPHON_LINEAR, unit.get())) << c.name;
    EXPECT_EQ(unit->count, 77) << c.name;
  }
}

TEST(SegExpand, RunsOfVoicedAndUnvoicedMarks) {
  // 16-bit signal of 1000 bytes: last position 499. Runs: two marks at +100
  // (voiced) and +80 (unvoiced), then two unvoiced marks at 16000 / 100.
  const auto rec = packed(-2000, 3000, 2, 4, 1, {2, 100, -80, -2});
  SegMarks m;
  // A positive run count is followed by one step per mark, whose sign gives the voicing. A
  // negative count stands alone and yields unvoiced marks at a fixed step, here 16000 / 100 = 160
  // samples.
  ASSERT_TRUE(seg_expand(rec.data(), static_cast<int64_t>(rec.size()), 16000, DICOPHON_LINEAR, &m));
  // The sign of the start is dropped; only its magnitude is the byte position.
  EXPECT_EQ(m.start, 2000);
  EXPECT_EQ(m.end, 3000);
  EXPECT_EQ(m.first, 0);
  // The record's middle counts inner marks from 0. The first mark, at position 0, is put before
  // them, so the index moves up by one.
  EXPECT_EQ(m.middle, 2);
  EXPECT_EQ(m.last, 5);
  EXPECT_EQ(m.position[1], 100);
  EXPECT_EQ(m.voiced[1], 1);
  EXPECT_EQ(m.position[2], 180);
  EXPECT_EQ(m.voiced[2], 0);
  EXPECT_EQ(m.position[3], 340);
  EXPECT_EQ(m.position[4], 500);
  EXPECT_EQ(m.voiced[4], 0);
  // The inner marks run to 500 while the last one is at 1000 / 2 - 1 = 499. Expansion does not
  // check the order; seg_to_unit does.
  EXPECT_EQ(m.position[5], 499);
  // The ends take their voicing from signs: the first mark from h, the last from the end position.
  EXPECT_EQ(m.voiced[0], 1);
  EXPECT_EQ(m.voiced[5], 1);
  EXPECT_EQ(m.position[6], 0);
}

// With one byte per sample the 500 bytes between 100 and 600 put the last mark at 499, where
// 16-bit samples would put it at 249.
TEST(SegExpand, OneByteCodingsAndSignsOfTheEnds) {
  const auto rec = packed(100, -600, -2, 1, 0, {1, 250});
  SegMarks m;
  ASSERT_TRUE(seg_expand(rec.data(), static_cast<int64_t>(rec.size()), 8000, DICOPHON_MULAW, &m));
  EXPECT_EQ(m.position[2], 499);
  EXPECT_EQ(m.voiced[0], 0);  // h < 0
  EXPECT_EQ(m.voiced[2], 0);  // end < 0
  auto unit = std::make_unique<RglUnit>();
  // The flag marks an expanded record, whose start and end are byte positions and not 512-byte
  // blocks.
  ASSERT_TRUE(seg_to_unit(m, true, DICOPHON_MULAW, unit.get()));
  EXPECT_EQ(unit->start, 100);
  EXPECT_EQ(unit->length, 500);
  EXPECT_EQ(unit->count, 3);
  EXPECT_EQ(unit->middle, 1);
}

TEST(SegExpand, RecordsAreExpandedOnlyWithinTheirLength) {
  SegMarks m;
  const auto rec = packed(0, 1000, 2, 3, 0, {3, 50, 50, 50});
  const int64_t full = static_cast<int64_t>(rec.size());
  EXPECT_TRUE(seg_expand(rec.data(), full, 16000, DICOPHON_LINEAR, &m));
  // An empty record, one byte less than the 14-byte header, and a run list missing its final byte.
  for (int64_t size : {int64_t{0}, int64_t{13}, full - 1})
    EXPECT_FALSE(seg_expand(rec.data(), size, 16000, DICOPHON_LINEAR, &m)) << size;
  // h moves the runs past the record's end.
  const auto far = packed(0, 1000, 3000, 1, 0, {1, 50});
  EXPECT_FALSE(seg_expand(far.data(), static_cast<int64_t>(far.size()), 16000, DICOPHON_LINEAR, &m));
  // More marks than a record holds, or a negative count.
  const auto many = packed(0, 1000, 2, 255, 0, {-127, -128});
  EXPECT_FALSE(seg_expand(many.data(), static_cast<int64_t>(many.size()), 16000, DICOPHON_LINEAR, &m));
  const auto negative = packed(0, 1000, 2, -1, 0, {});
  EXPECT_FALSE(seg_expand(negative.data(), static_cast<int64_t>(negative.size()), 16000, DICOPHON_LINEAR, &m));
}

// A compressed record of coding 80: the header words, the lead, then the
// run words.
std::vector<uint8_t> packed_frames(int32_t start, int32_t end, int16_t inner, int16_t middle, int16_t lead,
                                   const std::vector<int16_t>& runs) {
  // The base call writes the 14 header bytes without runs; the lead takes bytes 14 and 15, which
  // moves the run words to byte 16.
  std::vector<uint8_t> r = packed(start, end, 2, inner, middle, {});
  r.resize(16);
  kvx::put_le16(r.data() + 14, static_cast<uint16_t>(lead));
  for (int16_t w : runs) {
    r.resize(r.size() + 2);
    kvx::put_le16(r.data() + r.size() - 2, static_cast<uint16_t>(w));
  }
  return r;
}

// Frames 40 on; the end counts 1100 samples, 256 of them the lead: the last
// mark at 844, the last frame 40 + 1100 / 256 + 1 = 45, six frames of 32
// bytes from byte 1280.
TEST(SegExpand, FrameRecordsCarryTheirFirstFrameAndTheirLead) {
  const auto rec = packed_frames(40, -1100, 2, 0, 256, {2, 300, 300});
  SegMarks m;
  ASSERT_TRUE(seg_expand(rec.data(), static_cast<int64_t>(rec.size()), 16000, DICOPHON_FRAMES, &m));
  EXPECT_EQ(m.lead, 256);
  // The end is turned from a sample count into the number of the last frame, which is included.
  EXPECT_EQ(m.end, 45);
  EXPECT_EQ(m.position[1], 300);
  EXPECT_EQ(m.position[2], 600);
  EXPECT_EQ(m.position[3], 844);
  EXPECT_EQ(m.voiced[3], 0);
  auto unit = std::make_unique<RglUnit>();
  ASSERT_TRUE(seg_to_unit(m, true, DICOPHON_FRAMES, unit.get()));
  EXPECT_EQ(unit->start, 40 * 32);
  EXPECT_EQ(unit->length, 6 * 32);
  EXPECT_EQ(unit->compressed_start, 40);
  EXPECT_EQ(unit->lead, 256);
  EXPECT_EQ(unit->count, 4);
  EXPECT_EQ(unit->middle, 1);

  // Without its lead word the record is too short; a negative lead, or one
  // that puts the last mark before the inner ones, is refused.
  EXPECT_FALSE(seg_expand(rec.data(), 15, 16000, DICOPHON_FRAMES, &m));
  const auto negative = packed_frames(40, 1100, 2, 0, -1, {2, 300, 300});
  EXPECT_FALSE(seg_expand(negative.data(), static_cast<int64_t>(negative.size()), 16000, DICOPHON_FRAMES, &m));
  // A lead of 1000 leaves the last mark at 1100 - 1000 = 100, before the inner mark at 600.
  // Expansion accepts this and the conversion refuses it, as with any marks that go back.
  const auto past = packed_frames(40, 1100, 2, 0, 1000, {2, 300, 300});
  ASSERT_TRUE(seg_expand(past.data(), static_cast<int64_t>(past.size()), 16000, DICOPHON_FRAMES, &m));
  EXPECT_FALSE(seg_to_unit(m, true, DICOPHON_FRAMES, unit.get()));
}

// A plain record of coding 80 counts frames and has no lead.
TEST(SegPlain, FrameRecordsCountFrames) {
  // Frames 7 to 9 are three frames of 256 samples, so 767 is the highest position that fits.
  const auto rec = plain(7, 9, 0, 1, 2, {{0, 1}, {300, 1}, {767, 1}});
  SegMarks m;
  ASSERT_TRUE(seg_read_plain(rec.data(), SEG_RECORD_SIZE, &m));
  auto unit = std::make_unique<RglUnit>();
  ASSERT_TRUE(seg_to_unit(m, false, DICOPHON_FRAMES, unit.get()));
  EXPECT_EQ(unit->start, 7 * 32);
  EXPECT_EQ(unit->length, 3 * 32);
  EXPECT_EQ(unit->compressed_start, 7);
  EXPECT_EQ(unit->lead, 0);
  const auto longer = plain(7, 9, 0, 1, 2, {{0, 1}, {300, 1}, {768, 1}});  // past the three frames
  ASSERT_TRUE(seg_read_plain(longer.data(), SEG_RECORD_SIZE, &m));
  EXPECT_FALSE(seg_to_unit(m, false, DICOPHON_FRAMES, unit.get()));
}

TEST(SegExpand, ExtremeHeaderValuesStayDefined) {
  SegMarks m;
  const auto rec = packed(INT32_MIN, INT32_MIN, 2, 1, 0, {1, INT16_MIN});
  ASSERT_TRUE(seg_expand(rec.data(), static_cast<int64_t>(rec.size()), 16000, DICOPHON_LINEAR, &m));
  // The magnitude of INT32_MIN does not fit in 32 signed bits, so the start must be negated in a
  // wider type. Expansion reports it as it is, and the conversion then refuses it.
  EXPECT_EQ(m.start, int64_t{1} << 31);
  auto refused = std::make_unique<RglUnit>();
  EXPECT_FALSE(seg_to_unit(m, true, DICOPHON_LINEAR, refused.get()));
  const auto wide = packed(0, INT32_MAX, 2, 1, 0, {1, INT16_MIN});
  ASSERT_TRUE(seg_expand(wide.data(), static_cast<int64_t>(wide.size()), 16000, DICOPHON_LINEAR, &m));
  auto unit = std::make_unique<RglUnit>();
  EXPECT_TRUE(seg_to_unit(m, true, DICOPHON_LINEAR, unit.get()));
  // The step INT16_MIN has the magnitude 32768, which a 16-bit negation could not hold.
  EXPECT_EQ(unit->marks[1], 32768);
}

}  // namespace
