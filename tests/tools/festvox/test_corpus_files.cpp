// The readers of a recorded corpus: WAVE files, phone labels and tracks of
// frame times, each file alone and an utterance's three together; every
// malformed file is refused with its name and the reason.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/tools/festvox/corpus_builder.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/festvox/group_builder.h"
#include "tools/festvox/corpus.h"
#include "tools/festvox/est_track.h"
#include "tools/festvox/phone_labels.h"
#include "tools/festvox/riff_wave.h"

namespace kvx::festvox {
namespace {

// The phones pau, a and s of the shared utterance must be in this table for read_utterance to
// accept it, and q must stay out of it, since a refusal below rests on that.
LabelTable russian_table() { return test::checked_in_table("ru_phones.csv"); }

// The lengths are in samples, and at 16000 Hz they place every boundary the tests expect: pau ends
// at 1600, a at 2880 (0.18 s), s at 4480 and the last pau at 6080 (0.38 s). Changing a length
// means changing those numbers too.
const test::TestUtterance kUtterance = {"u1",
                                        {test::unvoiced("pau", 1600, 50), test::voiced("a", 1280),
                                         test::unvoiced("s", 1600), test::unvoiced("pau", 1600, 50)}};

// Edits the first occurrence only. A missing pattern fails the test instead of passing the good
// file on unnoticed, and the text is then returned unchanged because replacing at npos would
// throw.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The bytes with the 16-bit or 32-bit little-endian field at offset set.
std::string with_field(std::string bytes, size_t offset, uint32_t value, int size) {
  // The lowest byte goes first: value 6 with size 2 writes 06 00. Nothing checks the offset, so
  // the field must lie inside the bytes.
  for (int i = 0; i < size; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string good_wave() { return test::wave_bytes(test::utterance_samples(kUtterance)); }

TEST(CorpusReaders, ReadWhatTheBuilderWrites) {
  PcmWave wave;
  std::string error;
  ASSERT_TRUE(read_riff_wave(good_wave(), &wave, &error)) << error;
  EXPECT_EQ(wave.rate, 16000);
  EXPECT_EQ(wave.samples, test::utterance_samples(kUtterance));

  std::vector<LabelledPhone> phones;
  ASSERT_TRUE(read_phone_labels(test::label_text(kUtterance), &phones, &error)) << error;
  ASSERT_EQ(phones.size(), 4u);
  EXPECT_EQ(phones[1].name, "a");
  EXPECT_DOUBLE_EQ(phones[1].end, 0.18);

  TrackShape shape;
  shape.max_frames = kMaxUtteranceFrames;
  EstTrack track;
  size_t used = 0;
  const std::string bytes = test::mark_track(test::utterance_marks(kUtterance));
  ASSERT_TRUE(read_track(bytes, shape, &track, &used, &error)) << error;
  // The reader reports how many bytes it took; equality shows that nothing is left over behind the
  // last frame.
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(track.times.size(), test::utterance_marks(kUtterance).size());
  EXPECT_TRUE(track.values.empty());

  Utterance u;
  const std::string labels = test::label_text(kUtterance);
  const std::string wave_file = good_wave();
  ASSERT_TRUE(read_utterance("u1", {wave_file, labels, bytes}, russian_table(), &u, &error)) << error;
  ASSERT_EQ(u.segments.size(), 4u);
  // Label times come back as sample positions: a starts where the 1600 samples of pau end and runs
  // 1280 samples, to 2880.
  EXPECT_EQ(u.segments[1].start, 1600);
  EXPECT_EQ(u.segments[1].end, 2880);
  EXPECT_EQ(u.marks, test::utterance_marks(kUtterance));
}

// The bytes are made when the test runs, so a failed edit inside make is reported under its own
// case. The reason is a fragment looked for in the error, not the whole message.
struct Malformed {
  const char* what;
  std::function<std::string()> make;
  const char* reason;
};

// A wave chunk that skips before "data" and a RIFF size rounded up read.
TEST(CorpusReaders, WaveSkipsOtherChunks) {
  std::string bytes = good_wave();
  // Offset 36 is where the data chunk's header begins. The explicit length 12 keeps the zero
  // bytes, at which a plain C string would end. The chunk states 3 bytes and carries a fourth as
  // padding, so a reader that ignored the padding would look for "data" one byte early.
  bytes.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
  // The field normally holds the file size less 8, so this value claims 8 bytes more than follow
  // it.
  bytes = with_field(bytes, 4, static_cast<uint32_t>(bytes.size()), 4);
  PcmWave wave;
  std::string error;
  ASSERT_TRUE(read_riff_wave(bytes, &wave, &error)) << error;
  EXPECT_EQ(wave.samples.size(), test::utterance_samples(kUtterance).size());
}

// The numeric offsets are those of the plain 44-byte header: 16 fmt size, 20 format, 22 channels,
// 24 rate, 34 bits per sample, 40 data size. A renamed chunk is passed over as an unknown one, so
// losing "fmt " shows up as data arriving before the format.
const Malformed kBadWaves[] = {
    {"not riff", [] { return replaced(good_wave(), "RIFF", "RIFX"); }, "not a RIFF WAVE"},
    {"cut short", [] { return good_wave().substr(0, 10); }, "not a RIFF WAVE"},
    {"two channels", [] { return with_field(good_wave(), 22, 2, 2); }, "one channel"},
    {"8 bits", [] { return with_field(good_wave(), 34, 8, 2); }, "16-bit"},
    {"a law", [] { return with_field(good_wave(), 20, 6, 2); }, "format 6"},
    {"rate 0", [] { return with_field(good_wave(), 24, 0, 4); }, "sampling rate"},
    {"data past the end", [] { return with_field(good_wave(), 40, 0x7FFFFFF0u, 4); }, "runs past"},
    {"odd data", [] { return with_field(good_wave(), 40, 3, 4); }, "whole 16-bit"},
    {"no data chunk", [] { return replaced(good_wave(), "data", "dat_"); }, "no data chunk"},
    {"no fmt chunk", [] { return replaced(good_wave(), "fmt ", "fmx "); }, "before the fmt"},
    {"short fmt", [] { return with_field(good_wave(), 16, 8, 4); }, "too short"},
};

const Malformed kBadLabels[] = {
    {"no hash line", [] { return std::string("0.1 125 pau\n"); }, "line 1"},
    {"two fields", [] { return std::string("#\n0.1 pau\n"); }, "line 2"},
    {"four fields", [] { return std::string("#\n0.1 125 pau x\n"); }, "line 2"},
    {"time not a number", [] { return std::string("#\n0.1x 125 pau\n"); }, "end time"},
    {"time going back", [] { return std::string("#\n0.2 125 pau\n0.1 125 a\n"); }, "line 3"},
    {"time repeated", [] { return std::string("#\n0.2 125 pau\n0.2 125 a\n"); }, "after the previous"},
    {"time not finite", [] { return std::string("#\ninf 125 pau\n"); }, "end time"},
    {"colour not a number", [] { return std::string("#\n0.1 red pau\n"); }, "colour"},
    {"no phone", [] { return std::string("#\n"); }, "no phone"},
    {"empty", [] { return std::string(); }, "empty"},
};

// Three marks, hence the "NumFrames 3" that the cases below search for; adding a mark here breaks
// their edits.
std::string good_track() { return test::mark_track({0, 160, 320}); }

// Claiming 4 frames over the data of 3 runs out of bytes, while 999999 is to be refused for the
// count itself. The last case needs no edit, as the builder writes the repeated mark 160 as given.
const Malformed kBadTracks[] = {
    {"no magic", [] { return replaced(good_track(), "EST_File Track", "EST_File Trace"); }, "track"},
    {"ascii", [] { return replaced(good_track(), "DataType binary", "DataType ascii"); }, "binary"},
    {"frames past the data", [] { return replaced(good_track(), "NumFrames 3", "NumFrames 4"); }, "past the end"},
    {"too many frames", [] { return replaced(good_track(), "NumFrames 3", "NumFrames 999999"); }, "NumFrames"},
    {"no channel", [] { return replaced(good_track(), "NumChannels 2", "NumChannels 0"); }, "NumChannels"},
    {"no breaks", [] { return replaced(good_track(), "BreaksPresent true", "BreaksPresent false"); }, "Breaks"},
    {"times not increasing", [] { return test::mark_track({0, 160, 160}); }, "not after"},
};

class CorpusReaderRefuses : public testing::TestWithParam<Malformed> {};

// Test names may not hold spaces, so "not riff" becomes not_riff. Names must be unique within a
// table: two descriptions differing only in punctuation would collide. The cast is needed because
// isalnum is undefined for negative char values.
std::string name_of(const testing::TestParamInfo<Malformed>& info) {
  std::string name;
  for (const char* c = info.param.what; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

// One suite for each reader: a parameterised test runs on every table instantiated for its suite,
// so a shared suite would feed wave cases to the label reader.
class WaveRefused : public CorpusReaderRefuses {};
class LabelsRefused : public CorpusReaderRefuses {};
class TrackRefused : public CorpusReaderRefuses {};

TEST_P(WaveRefused, WithItsReason) {
  PcmWave wave;
  std::string error;
  EXPECT_FALSE(read_riff_wave(GetParam().make(), &wave, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

TEST_P(LabelsRefused, WithItsReason) {
  std::vector<LabelledPhone> phones;
  std::string error;
  EXPECT_FALSE(read_phone_labels(GetParam().make(), &phones, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

TEST_P(TrackRefused, WithItsReason) {
  TrackShape shape;
  // The same limit under which the well-formed track is accepted, so a refusal comes from the
  // case's edit.
  shape.max_frames = kMaxUtteranceFrames;
  EstTrack track;
  size_t used = 0;
  std::string error;
  EXPECT_FALSE(read_track(GetParam().make(), shape, &track, &used, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, WaveRefused, testing::ValuesIn(kBadWaves), name_of);
INSTANTIATE_TEST_SUITE_P(Cases, LabelsRefused, testing::ValuesIn(kBadLabels), name_of);
INSTANTIATE_TEST_SUITE_P(Cases, TrackRefused, testing::ValuesIn(kBadTracks), name_of);

// An utterance whose files read alone but do not fit together, or name a
// phone the table lacks: refused, naming the file.
TEST(CorpusReaders, RefuseAnUtteranceNamingItsFile) {
  const LabelTable table = russian_table();
  const std::string wave = good_wave();
  const std::string labels = test::label_text(kUtterance);
  const std::string track = test::mark_track(test::utterance_marks(kUtterance));
  // The count of samples, 6080, is also the first position outside the wave, as the last sample is
  // 6079.
  const int length = static_cast<int>(test::utterance_samples(kUtterance).size());
  struct Case {
    std::string wave, labels, track;
    const char* file;
    const char* reason;
  };
  // The second to fourth cases keep each file well formed by itself: moving the last end from 0.38
  // to 0.90 still increases, but passes the wave's 0.38 s. The first and last break one file's own
  // format, showing that a single reader's reason also arrives with the file name.
  const Case cases[] = {
      {replaced(wave, "RIFF", "RIFX"), labels, track, "wav/u1.wav", "RIFF"},
      {wave, replaced(labels, " s\n", " q\n"), track, "lab/u1.lab", "'q' is not in the label table"},
      {wave, replaced(labels, "0.38000", "0.90000"), track, "lab/u1.lab", "past the wave"},
      {wave, labels, test::mark_track({0, 160, length}), "mcep/u1.mcep", "outside the wave"},
      {wave, labels, replaced(track, "NumFrames", "NumFramez"), "mcep/u1.mcep", "NumFrames"},
  };
  for (const Case& c : cases) {
    Utterance u;
    std::string error;
    const bool read = read_utterance("u1", {c.wave, c.labels, c.track}, table, &u, &error);
    EXPECT_FALSE(read) << c.file;
    // Searching backwards from position 0 can only match at the start, so the message must begin
    // with the file's name.
    EXPECT_EQ(error.rfind(c.file, 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Two frames a quarter of a sample apart fall on one sample: refused.
TEST(CorpusReaders, RefuseTwoFramesOnOneSample) {
  test::TestDiphone frames;
  // At 16000 Hz the last two times are samples 160 and 160.25, both 160 once rounded. In seconds
  // they still increase, so the clash appears only on conversion to samples.
  frames.times = {0.0, 0.01, 0.01 + 0.25 / 16000};
  frames.coefs.assign(3, {0.0f});
  Utterance u;
  std::string error;
  EXPECT_FALSE(read_utterance("u1", {good_wave(), test::label_text(kUtterance), test::track_bytes(frames)},
                              russian_table(), &u, &error));
  EXPECT_NE(error.find("falls on the sample of the frame before it"), std::string::npos) << error;
}

TEST(CorpusReaders, RefuseAFolderNamingTheMissingFile) {
  kvx::test::TempDir dir;
  // Both utterances share the same phones, so the removed file is all that sets u2 apart from u1.
  test::write_corpus(dir.file("corpus"), {kUtterance, {"u2", kUtterance.phones}});
  std::filesystem::remove(dir.file("corpus/mcep/u2.mcep"));
  Corpus corpus;
  std::string error;
  EXPECT_FALSE(read_corpus(dir.file("corpus"), russian_table(), &corpus, &error));
  EXPECT_NE(error.find("u2.mcep"), std::string::npos) << error;

  test::write_corpus(dir.file("corpus"), {{"u2", kUtterance.phones}});
  // The same samples under a header stating 8000 Hz. The corpus is written anew first, which
  // restores the removed track, so the rate is the only thing left to refuse.
  kvx::test::write_file(dir.file("corpus/wav/u2.wav"), test::wave_bytes(test::utterance_samples(kUtterance), 8000));
  EXPECT_FALSE(read_corpus(dir.file("corpus"), russian_table(), &corpus, &error));
  EXPECT_NE(error.find("wav/u2.wav: sampled at 8000 Hz"), std::string::npos) << error;

  // A folder that was never created is refused as well, not read as an empty corpus.
  EXPECT_FALSE(read_corpus(dir.file("nothing"), russian_table(), &corpus, &error));
}

}  // namespace
}  // namespace kvx::festvox
