// Byte formats of the writer: segmentation records (plain and compressed)
// and the sample codings of the signal files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/sampfmt.h"
#include "tools/voicekit/sample_coding.h"
#include "tools/voicekit/seg_record.h"

namespace {

using kvx::voicekit::Coding;
using kvx::voicekit::Mark;
using kvx::voicekit::SegUnit;
using kvx::voicekit::Unit;

// Sets only the marks and the middle index. The samples stay empty, which is enough here because
// the record encoders are tested without any signal.
Unit unit_with(std::vector<Mark> marks, int middle) {
  Unit u;
  u.marks = std::move(marks);
  u.middle = middle;
  return u;
}

void expect_same_marks(const SegUnit& s, const Unit& u) {
  // Sizes come first because the loop indexes both lists. ASSERT leaves only this helper, so a
  // caller continues with its next statement after a mismatch.
  ASSERT_EQ(s.marks.size(), u.marks.size());
  for (size_t i = 0; i < u.marks.size(); ++i) {
    EXPECT_EQ(s.marks[i].position, u.marks[i].position) << i;
    EXPECT_EQ(s.marks[i].voiced, u.marks[i].voiced) << i;
  }
}

TEST(SegRecord, PlainRoundTrip) {
  // Mixes voiced and unvoiced marks and uneven distances, so that a lost flag or a position
  // rebuilt from a fixed step would show.
  const Unit u = unit_with({{0, true}, {160, true}, {320, false}, {480, false}, {500, true}}, 2);
  const std::string r = kvx::voicekit::encode_plain(u, 7, 8);
  ASSERT_EQ(r.size(), kvx::voicekit::kSegRecordSize);
  const auto* p = reinterpret_cast<const uint8_t*>(r.data());
  // The record repeats positions that also stand in its mark list: middle index 2 gives 320 and
  // the last mark gives 500.
  EXPECT_EQ(kvx::get_le32s(p + 28), 320);  // middle position
  EXPECT_EQ(kvx::get_le32s(p + 32), 500);  // last position
  EXPECT_EQ(kvx::get_le32s(p + 60), 5);    // mark count
  SegUnit s;
  ASSERT_TRUE(kvx::voicekit::decode_plain(p, &s));
  EXPECT_EQ(s.start, 7);
  EXPECT_EQ(s.end, 8);
  EXPECT_EQ(s.first, 0);
  EXPECT_EQ(s.middle, 2);
  EXPECT_EQ(s.last, 4);
  // No mark carries a voicing value other than 0 or 1, and -1 reports that.
  EXPECT_EQ(s.bad_voicing, -1);
  expect_same_marks(s, u);
}

// Compressed records expand back to the marks, with the runs of evenly
// spaced unvoiced marks folded into one word.
TEST(SegRecord, CompressedRoundTrip) {
  // Folding depends on the distance, not just on evenness. At 16000 Hz, unvoiced marks 160 apart
  // (rate / 100) shrink to one word, giving 16 bytes, while those 150 apart still need three
  // words. A unit of two marks needs no word at all and is the bare 14-byte header.
  const struct {
    const char* name;
    std::vector<Mark> marks;
    int middle;
    int bytes_per_sample;
    size_t words;  // run words and periods after the 14-byte header
  } cases[] = {
      {"voiced", {{0, true}, {160, true}, {320, true}, {480, true}}, 2, 2, 3},
      {"unvoiced run", {{0, false}, {160, false}, {320, false}, {480, false}, {640, false}}, 2, 2, 1},
      {"mixed", {{0, true}, {100, true}, {200, false}, {360, false}, {520, false}, {600, true}, {700, false}}, 3, 1, 6},
      {"uneven unvoiced", {{0, false}, {150, false}, {300, false}, {301, true}}, 1, 2, 3},
      {"two marks", {{0, true}, {99, false}}, 1, 2, 0},
  };
  for (const auto& c : cases) {
    const Unit u = unit_with(c.marks, c.middle);
    const int32_t start = 1000;
    // The extent runs through the sample of the last mark, hence the + 1. For the first case that
    // is 1000 + 481 * 2 = 1962. The decoder is given the same bytes per sample to turn the extent
    // back into samples.
    const int32_t end = start + (u.marks.back().position + 1) * c.bytes_per_sample;
    std::string record;
    std::string reason;
    ASSERT_TRUE(kvx::voicekit::encode_compressed(u, start, end, 16000, &record, &reason)) << c.name << reason;
    EXPECT_EQ(record.size(), 14 + 2 * c.words) << c.name;
    SegUnit s;
    ASSERT_TRUE(kvx::voicekit::decode_compressed(reinterpret_cast<const uint8_t*>(record.data()), record.size(), 16000,
                                                 c.bytes_per_sample, false, &s, &reason))
        << c.name << reason;
    EXPECT_EQ(s.start, start) << c.name;
    EXPECT_EQ(s.end, end) << c.name;
    EXPECT_EQ(s.middle, c.middle) << c.name;
    // An index, not a count, so it is one less than the number of marks.
    EXPECT_EQ(s.last, static_cast<int>(c.marks.size()) - 1) << c.name;
    expect_same_marks(s, u);
  }
}

TEST(SegRecord, WhatACompressedRecordCannotHold) {
  // The single mark also has middle index 0, yet the reason expected for it is the mark count, so
  // the count has to be judged before the middle mark.
  const struct {
    std::vector<Mark> marks;
    int middle;
    const char* reason;
  } cases[] = {
      {{{5, true}, {100, true}}, 1, "first mark of a compressed record is at 0"},
      {{{0, true}, {100, true}}, 0, "middle mark of a compressed record is not the first one"},
      {{{0, true}, {40000, true}, {40100, true}}, 1, "period of 40000 samples"},
      {{{0, true}}, 0, "holds 2 to 256 marks"},
  };
  for (const auto& c : cases) {
    std::string record;
    std::string reason;
    EXPECT_FALSE(kvx::voicekit::encode_compressed(unit_with(c.marks, c.middle), 0, 100, 16000, &record, &reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

TEST(SegRecord, ShortCompressedRecordsAreRefused) {
  const Unit u = unit_with({{0, true}, {160, true}, {320, true}, {480, true}}, 2);
  std::string record;
  std::string reason;
  ASSERT_TRUE(kvx::voicekit::encode_compressed(u, 0, 962, 16000, &record, &reason));
  SegUnit s;
  // The full record is 14 + 3 * 2 = 20 bytes. The sizes stop inside the header, in the middle of
  // the first word, and one byte before the end.
  for (size_t size : {size_t{10}, size_t{15}, record.size() - 1}) {
    EXPECT_FALSE(kvx::voicekit::decode_compressed(reinterpret_cast<const uint8_t*>(record.data()), size, 16000, 2, false,
                                                  &s, &reason))
        << size;
  }
}

// The voices' mu-law: every code's expansion is the table's; a sample gets
// the code whose expansion is nearest.
TEST(SampleCoding, VoiceMulawIsNearestOnItsOwnTable) {
  EXPECT_EQ(voice_mulaw_decode(0x80), 32256);
  EXPECT_EQ(voice_mulaw_decode(0x00), -32256);
  // Zero has two codes, 0xFF and 0x7F, so decoding is not one-to-one.
  EXPECT_EQ(voice_mulaw_decode(0xFF), 0);
  EXPECT_EQ(voice_mulaw_decode(0x7F), 0);
  EXPECT_EQ(voice_mulaw_decode(0xFE), 8);
  // Steps of 7 give 9363 samples across the 16-bit range, each compared with all 256 codes. The
  // counter is an int because an int16_t would overflow before the loop could end.
  for (int s = -32768; s <= 32767; s += 7) {
    const int got = std::abs(voice_mulaw_decode(voice_mulaw_encode(static_cast<int16_t>(s))) - s);
    for (int c = 0; c < 256; ++c) ASSERT_LE(got, std::abs(voice_mulaw_decode(static_cast<uint8_t>(c)) - s)) << s;
  }
  for (int c = 0; c < 256; ++c) {
    const int16_t v = voice_mulaw_decode(static_cast<uint8_t>(c));
    // Compares values instead of codes: both codes of zero decode to 0, but the encoder can return
    // only one of them.
    EXPECT_EQ(voice_mulaw_decode(voice_mulaw_encode(v)), v) << c;
  }
}

TEST(SampleCoding, SignalBytesByCoding) {
  const std::vector<int16_t> samples = {0, 1000, -1000, 32767};
  // Asks for five samples where four exist, so the last two of the ten bytes have to be filled in.
  const std::string linear = kvx::voicekit::encode_samples(samples, 5, Coding::Linear);
  ASSERT_EQ(linear.size(), 10u);
  EXPECT_EQ(kvx::get_le16s(&linear[2]), 1000);
  EXPECT_EQ(kvx::get_le16s(&linear[4]), -1000);
  EXPECT_EQ(kvx::get_le16s(&linear[8]), 0);  // past the samples: silence
  const std::string alaw = kvx::voicekit::encode_samples(samples, 4, Coding::ALaw);
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(static_cast<uint8_t>(alaw[i]), linear_to_alaw(samples[i]));
  const std::string mulaw = kvx::voicekit::encode_samples(samples, 4, Coding::MuLaw);
  for (size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(static_cast<uint8_t>(mulaw[i]), voice_mulaw_encode(samples[i]));
  // The length is in bytes for every coding, as the linear case shows: 2 gives two zero bytes,
  // which is one sample. The A-law and mu-law fillers are the codes for zero, not zero bytes.
  EXPECT_EQ(kvx::voicekit::coded_silence(Coding::ALaw, 3), std::string(3, '\xD5'));
  EXPECT_EQ(kvx::voicekit::coded_silence(Coding::MuLaw, 2), std::string(2, '\xFF'));
  EXPECT_EQ(kvx::voicekit::coded_silence(Coding::Linear, 2), std::string(2, '\0'));
}

}  // namespace
