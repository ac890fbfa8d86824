// The group-file reader: the index, the tracks and residuals of a small
// file the test writes, the LPC resynthesis, and the refusal of malformed
// files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/tools/festvox/group_builder.h"
#include "tools/festvox/group_file.h"
#include "tools/festvox/lpc_synth.h"

namespace kvx::festvox {
namespace {

using test::TestDiphone;

// Builds small group files in memory, opens them with GroupFile and compares what comes back with
// values worked out by hand. open() takes the whole file and checks the index; read() then decodes
// one diphone, its track and its residual, and lpc_resynthesize() filters that residual. The
// refusal tests start from the same good file and break one thing in it, so changing
// two_diphones() shifts both the expected values and the text the edits look for. Each residual is
// one pulse, mu-law 0x80, followed by zeros, so the output shows the filter alone.
constexpr double kImpulse = 32124.0;

// Two diphones: a-s (order 1, frames at samples 0, 4 and 8, the middle one
// the boundary) and pau-pau (order 2, big-endian track).
std::vector<TestDiphone> two_diphones() {
  // Each frame gets a different coefficient, 0.5 here, then -1 and 0 from the next two lines, so
  // filtering with the wrong frame changes the output.
  TestDiphone as = test::simple_diphone("a-s", {0, 4, 8}, {0.5f}, 12, 1);
  as.coefs[1] = {-1.0f};
  as.coefs[2] = {0.0f};
  TestDiphone pau = test::simple_diphone("pau-pau", {2, 6}, {0.0f, 0.5f}, 10, 0);
  pau.big_endian = true;
  return {as, pau};
}

// Returns the group even when open() fails, since ASSERT cannot be used in a function that returns
// a value; a caller that indexes entries() relies on the open having worked.
GroupFile open_ok(const std::string& bytes) {
  GroupFile group;
  std::string error;
  EXPECT_TRUE(group.open(bytes, &error)) << error;
  return group;
}

TEST(GroupFile, ReadsTheIndexAndEachDiphone) {
  const GroupFile group = open_ok(test::group_bytes(two_diphones()));
  ASSERT_EQ(group.entries().size(), 2u);
  EXPECT_EQ(group.entries()[0].left, "a");
  EXPECT_EQ(group.entries()[0].right, "s");
  EXPECT_EQ(group.entries()[1].name(), "pau-pau");

  Diphone d;
  std::string error;
  ASSERT_TRUE(group.read(group.entries()[0], &d, &error)) << error;
  // Marks are the frame times turned into sample positions: at 16000 Hz a time of 0.00025 s is
  // mark 4.
  EXPECT_EQ(d.marks, (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(d.middle, 1);
  EXPECT_EQ(d.track.order, 1);
  EXPECT_FLOAT_EQ(d.track.frame(1)[0], -1.0f);
  EXPECT_EQ(d.residual.rate, 16000);
  ASSERT_EQ(d.residual.samples.size(), 12u);
  EXPECT_EQ(d.residual.samples[0], 32124);
  EXPECT_EQ(d.residual.samples[1], 0);

  // The same Diphone is filled again, so read() has to replace the marks and track of a-s, not add
  // to them: two marks are left, not five.
  ASSERT_TRUE(group.read(group.entries()[1], &d, &error)) << error;
  EXPECT_EQ(d.track.order, 2);
  EXPECT_EQ(d.marks, (std::vector<int>{2, 6}));
  EXPECT_FLOAT_EQ(d.track.frame(0)[1], 0.5f);  // read in the track's byte order
}

// Mu-law bytes are stored inverted. 0xEF inverts to 0x10, exponent 1 and mantissa 0, which gives
// (132 << 1) - 132 = 132; 0xFE inverts to 0x01, which gives (8 + 132) - 132 = 8. 0xFF and 0x7F are
// positive and negative zero, and both must give 0.
TEST(GroupFile, G711MuLawExpansion) {
  EXPECT_EQ(g711_mulaw_expand(0x80), 32124);
  EXPECT_EQ(g711_mulaw_expand(0x00), -32124);
  EXPECT_EQ(g711_mulaw_expand(0xFF), 0);
  EXPECT_EQ(g711_mulaw_expand(0x7F), 0);
  EXPECT_EQ(g711_mulaw_expand(0xFE), 8);
  EXPECT_EQ(g711_mulaw_expand(0xEF), 132);
}

TEST(LpcSynth, FiltersWithTheFrameOfTheLastMarkPassed) {
  const GroupFile group = open_ok(test::group_bytes(two_diphones()));
  Diphone d;
  std::string error;
  ASSERT_TRUE(group.read(group.entries()[0], &d, &error)) << error;
  // y[n] = e[n] + a y[n-1]: a = 0.5 from mark 0, -1 from mark 4 (the past
  // output carries over), 0 from mark 8.
  const double r = kImpulse;
  // In numbers: 32124, 16062, 8031, 4015.5, then 4015.5 with its sign flipping at each of samples
  // 4 to 7. Halving is exact in a double here, so the vectors can be compared for equality.
  const std::vector<double> want = {r, r / 2, r / 4, r / 8, -r / 8, r / 8, -r / 8, r / 8, 0, 0, 0, 0};
  EXPECT_EQ(lpc_resynthesize(d), want);

  ASSERT_TRUE(group.read(group.entries()[1], &d, &error)) << error;
  // Order 2, a = (0, 0.5): the second coefficient weighs y[n-2].
  const std::vector<double> y = lpc_resynthesize(d);
  // y[2] = 0.5 y[0] and y[4] = 0.5 y[2], while y[1] has no output two samples back to draw on.
  EXPECT_EQ(y[0], r);
  EXPECT_EQ(y[1], 0);
  EXPECT_EQ(y[2], r / 2);
  EXPECT_EQ(y[4], r / 4);
}

// One malformed file: how it is made from the good one, and a piece of the
// reason the reader gives. at_read: refused when the diphone is read rather
// than when the index is opened.
struct Malformed {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture; each file is built when
  // its test runs, not while the table is initialised.
  std::string (*make)();
  const char* reason;
  bool at_read;
};

// Changes the first occurrence only, which for track fields is the one in a-s, the diphone the
// tests read. If the text is not found the bytes come back unchanged and the case fails because a
// good file is not refused, so the strings must match what group_bytes() writes.
std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
  const size_t at = bytes.find(from);
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

std::string good() { return test::group_bytes(two_diphones()); }

// The good file with the first diphone changed.
std::string with_first(void (*change)(TestDiphone*)) {
  std::vector<TestDiphone> d = two_diphones();
  // Goes through the builder because binary values, such as times and coefficients, cannot be
  // found as text by replaced().
  change(&d[0]);
  return test::group_bytes(d);
}

// Values for a-s, which has 3 frames and 12 samples at 16000 Hz: middle 3 is one past the last
// frame; a time 0.1 / rate after mark 4 is later but still falls on sample 4; 1.0 s is sample
// 16000. An infinite first time gets the same reason as times that do not increase, as no time
// comes after it.
const Malformed kMalformed[] = {
    {"no index magic", [] { return replaced(good(), "EST_File index", "EST_File table"); }, "does not start", false},
    {"not grouped", [] { return replaced(good(), "DataFormat grouped", "DataFormat separate"); }, "grouped", false},
    {"other track format", [] { return replaced(good(), "est_binary", "est_ascii"); }, "est_ascii", false},
    {"no header end", [] { return replaced(good(), "EST_Header_End", "EST_Header_Fin"); }, "index line 1", false},
    {"header cut short", [] { return good().substr(0, 40); }, "end line", false},
    {"no entries", [] { return replaced(good(), "NumEntries 2", "NumEntries 0"); }, "NumEntries", false},
    {"more entries than lines", [] { return replaced(good(), "NumEntries 2", "NumEntries 3"); }, "index line 3", false},
    {"entry without dash", [] { return replaced(good(), "a-s ", "as "); }, "index line 1", false},
    {"entry with a negative offset", [] { return replaced(good(), "a-s 0", "a-s -1"); }, "index line 1", false},
    {"offset beyond the data", [] { return replaced(good(), "a-s 0", "a-s 99999"); }, "beyond", false},
    {"diphone listed twice", [] { return replaced(good(), "pau-pau ", "a-s "); }, "twice", false},
    {"track without magic", [] { return replaced(good(), "EST_File Track", "EST_File Trace"); }, "track", true},
    {"ascii track", [] { return replaced(good(), "DataType binary", "DataType ascii"); }, "binary", true},
    {"unknown byte order", [] { return replaced(good(), "ByteOrder 01", "ByteOrder 11"); }, "ByteOrder", true},
    {"no breaks channel", [] { return replaced(good(), "BreaksPresent true", "BreaksPresent false"); }, "Breaks", true},
    {"frames past the data", [] { return replaced(good(), "NumFrames 3", "NumFrames 4000"); }, "past the end", true},
    {"too many frames", [] { return replaced(good(), "NumFrames 3", "NumFrames 99999"); }, "NumFrames", true},
    {"order out of range", [] { return replaced(good(), "NumChannels 2", "NumChannels 40"); }, "NumChannels", true},
    {"no audio magic", [] { return replaced(good(), ".snd", ".snx"); }, "magic", true},
    {"middle past the frames", [] { return with_first([](TestDiphone* d) { d->middle = 3; }); }, "middle frame", true},
    {"times not increasing", [] { return with_first([](TestDiphone* d) { d->times[2] = d->times[1]; }); }, "not after",
     true},
    {"two frames on one sample",
     [] { return with_first([](TestDiphone* d) { d->times[2] = d->times[1] + 0.1 / d->rate; }); }, "one sample", true},
    {"frame beyond the residual", [] { return with_first([](TestDiphone* d) { d->times[2] = 1.0; }); }, "beyond the residual",
     true},
    {"coefficient not finite",
     [] { return with_first([](TestDiphone* d) { d->coefs[1][0] = std::numeric_limits<float>::quiet_NaN(); }); },
     "not finite", true},
    {"time not finite",
     [] { return with_first([](TestDiphone* d) { d->times[0] = std::numeric_limits<double>::infinity(); }); },
     "not after", true},
};

class GroupFileRefuses : public testing::TestWithParam<Malformed> {};

TEST_P(GroupFileRefuses, WithItsReason) {
  const Malformed& m = GetParam();
  GroupFile group;
  std::string error;
  const bool opened = group.open(m.make(), &error);
  if (m.at_read) {
    // The index has to open first, or the case would not show that read() makes the check.
    ASSERT_TRUE(opened) << error;
    Diphone d;
    EXPECT_FALSE(group.read(group.entries()[0], &d, &error));
    EXPECT_NE(error.find("diphone a-s"), std::string::npos) << error;
  } else {
    EXPECT_FALSE(opened);
  }
  EXPECT_NE(error.find(m.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupFileRefuses, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<Malformed>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so two cases must still differ once their other characters
                           // have become '_'.
                           std::string name;
                           for (const char* c = info.param.what; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST(GroupFileRefuses, ResidualHeaders) {
  // Encoding, channels and rate sit in the audio header's big-endian words.
  const std::string bytes = good();
  const size_t snd = bytes.find(".snd");
  ASSERT_NE(snd, std::string::npos);
  // The first number counts four-byte words from the magic at 0: 1 is the data offset, 2 the data
  // size, 3 the encoding, 4 the rate, 5 the channels.
  for (const auto& [word, value, reason] : {std::tuple<size_t, char, const char*>{3, 3, "encoding 3"},
                                           {5, 2, "channels"},
                                           {4, 0, "sampling rate"},
                                           {1, 0, "offset"},
                                           {2, 0x7F, "past the end"}}) {
    std::string broken = bytes;
    const size_t at = snd + word * 4;
    broken.replace(at, 4, std::string(3, '\0') + std::string(1, value));
    // The low byte alone would ask for only 127; with the top byte set too the word is 0x7F00007F,
    // far more than the file holds.
    if (word == 2) broken[at] = 0x7F;  // a huge sample count
    GroupFile group;
    std::string error;
    ASSERT_TRUE(group.open(broken, &error)) << error;
    Diphone d;
    EXPECT_FALSE(group.read(group.entries()[0], &d, &error)) << reason;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kvx::festvox
