// The decompression descriptor and its nine side files: what the loaders
// keep, and the files they or the decoder's checks refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "tests/zezizo1/tds/cmp16sbi/codec_fixture.h"
#include "zezizo1/tds/cmp16sbi/cmp_loaders.h"

namespace {

using namespace kvx::voicekit;
using cmp_test::CodecFixture;

// A few frames that use every kind of category (7 included).
std::vector<CodecFrame> some_frames() {
  // Three frames: silence, a single tone and noise in all sixteen regions. The tests below that
  // count frames or sequence bytes rely on there being three.
  const CodecTables t = standard_codec_tables();
  CodecFrame noisy = plain_frame(t, kCodecNoise, std::vector<int>(16, 12));
  return {cmp_test::silent_frame(), tone_frame(t, 40, 2, 19, 4), noisy};
}

// Keeps the newline and everything after it, so later records stay as they were. The text must
// contain a newline, because substr throws when find returns npos.
std::string replace_first_line(const std::string& text, const std::string& line) {
  return line + text.substr(text.find('\n'));
}

// Builds the two-line descriptor: nine names, then the numbers. The first name can be replaced, so
// that a case can ask for a file that does not exist.
std::string descriptor(const std::string& numbers, const std::string& first_name = "v.qmlt") {
  return first_name + " v.qnf v.qrms v.hmlt v.hrms v.qvec1 v.qvec2 v.noise v.seq\n" + numbers + "\n";
}

TEST(CmpLoaders, DescriptorRecordKeepsSlotsAndParameters) {
  CodecFixture f(standard_codec_tables(), some_frames());
  // The values 11 to 14 differ from each other and from the rest, so two of these fields written
  // to each other's offset would show below.
  f.rewrite("v.cmp", descriptor("256 1000 512 1000 11 12 13 14 16 16"));
  SycStad* stad = SycGetStad(f.engine(), SYC_STAD_INIT, SYC_STAD_LOAD_NAMED, (f.folder() + "/v.cmp").c_str(), nullptr);
  ASSERT_NE(stad, nullptr);
  ASSERT_EQ(SycLoadStad(tds_load_cmp_descriptor, f.engine(), SYC_STAD_INIT, stad, 0), 1) << f.messages();
  const auto* r = static_cast<const uint8_t*>(SycStaticDataAddr(f.engine(), SYC_STAD_INIT, stad->handle));
  const char* slots[] = {"v.qmlt", "v.qnf", "v.qvec1", "v.qvec2", "v.seq", "v.noise"};
  // Slots are 512 bytes wide and do not follow the text order: v.noise comes before v.seq in the
  // descriptor, but v.seq takes slot 7 and v.noise slot 8. Nine slots end at 9 x 512 = 4608, where
  // the numbers begin.
  const int at[] = {0, 1, 5, 6, 7, 8};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(reinterpret_cast<const char*>(r + 512 * at[i]), slots[i]);
  const struct {
    int offset;
    int value;
  } fields[] = {{4608, 1000}, {4610, 512}, {4612, 256}, {4614, 1000}, {4616, 16}, {4618, 16},
                {4620, 256},  {4626, 1000}, {4622, 11}, {4624, 12},  {4628, 13}, {4636, 14}};
  for (const auto& field : fields) EXPECT_EQ(kvx::get_le16s(r + field.offset), field.value) << field.offset;
}

TEST(CmpLoaders, ValuesLandInTheDecodersTables) {
  CodecFixture f(standard_codec_tables(), some_frames());
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  EXPECT_EQ(d->categories, 8);
  EXPECT_EQ(d->frames, 3);
  // Sixteen regions need R / 2 = 8 category bytes a frame, the smallest count the decoder accepts.
  EXPECT_EQ(d->sequence_bytes, 8);
  const CmpCategory& fine = d->category[kCodecFine];
  EXPECT_EQ(fine.count, 4);
  EXPECT_EQ(fine.vectors, 8);
  EXPECT_EQ(fine.dimension, 2);
  // Q13 multiplies by 8192: 0.5 x 8192 = 4096, and 2.0 x 8192 = 16384 still fits in 16 bits.
  EXPECT_EQ(fine.centroid[1], 4096);   // 0.5 in Q13
  EXPECT_EQ(fine.centroid[3], 16384);  // 2.0
  EXPECT_EQ(d->max_vector, 8);
  ASSERT_EQ(d->levels.size(), 32u);
  EXPECT_EQ(d->levels[0], 4);      // 0 dB x 4
  // 60 dB is an amplitude ratio of 1000, stored times 4.
  EXPECT_EQ(d->levels[24], 4000);  // 60 dB
  ASSERT_EQ(d->noise.size(), 8u);
  // The product is 22936.9, so rounding instead of truncating would give 22937.
  EXPECT_EQ(d->noise[kCodecNoise], 22936);  // trunc(0.7 x 32767)
  EXPECT_EQ(d->noise[kCodecFine], 0);
  EXPECT_EQ(d->mlt_trees.size(), 8u);
  EXPECT_TRUE(d->mlt_trees[kCodecSilent].empty());
  EXPECT_EQ(d->rms_tables.size(), 16u);
  EXPECT_EQ(d->rms_tables[1].kept, 32);
  // Regions are 16 coefficients wide: 255 / 16 = 15, and coefficient 16 is the first of region 1.
  EXPECT_EQ(d->region_of[255], 15);
  EXPECT_EQ(d->region_of[16], 1);
  // The QVec files completed the QMLT records in static data.
  const CmpBlock qmlt = cmp_block(f.engine(), d->files[CMP_FILE_QMLT]);
  // Skips the header and one whole record to reach category 1.
  const uint8_t* record1 = qmlt.data + CMP_QMLT_RECORDS + CMP_QMLT_RECORD;
  EXPECT_EQ(kvx::get_le16s(record1 + CMP_QMLT_D), 3);
  EXPECT_EQ(kvx::get_le16s(record1 + CMP_QMLT_VECTORS), 4);
  EXPECT_EQ(kvx::get_le16s(record1 + CMP_QMLT_DIMENSION), 4);
  EXPECT_EQ(kvx::get_le16s(record1 + CMP_QMLT_QVEC1), 4);
}

TEST(CmpLoaders, PowerEntriesOfLengthZeroAreDroppedInOrder) {
  CodecFixture f(standard_codec_tables(), some_frames());
  // Table 0: lengths 1 0 2 2, codes 0 5 2 3, values 10 11 12 13.
  // The file: the table count, then four lines a table (size, lengths,
  // codes, values).
  std::string hrms = f.text("v.hrms");
  // Replaces the four lines of table 0 and leaves the table count and the other tables alone, so
  // the file still parses to its end.
  const size_t start = hrms.find('\n') + 1;
  size_t end = start;
  for (int i = 0; i < 4; ++i) end = hrms.find('\n', end) + 1;
  hrms.replace(start, end - start, "4\n1 0 2 2\n0 5 2 3\n10 11 12 13\n");
  f.rewrite("v.hrms", hrms);
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  EXPECT_EQ(d->rms_tables[0].kept, 3);
  // The entry of value 11 has length 0 and goes, along with its unusable code 5. The rest keep
  // their order, so codes 0, 2 and 3 still pair with 10, 12 and 13.
  EXPECT_EQ(d->rms_tables[0].values, (std::vector<int32_t>{10, 12, 13}));
  const CmpBlock block = cmp_block(f.engine(), d->files[CMP_FILE_HUFF_RMS]);
  // The block keeps both counts: the 4 entries read from the file and the 3 that remain.
  EXPECT_EQ(kvx::get_le32s(block.data + CMP_HUFF_SIZES), 4);
  EXPECT_EQ(kvx::get_le32s(block.data + CMP_HRMS_KEPT), 3);
}

// One damaged file: edit receives the good text of the file and returns the bad one, and message
// is a fragment the engine's messages must contain.
struct Refusal {
  const char* name;
  const char* file;
  std::function<std::string(const std::string&)> edit;
  const char* message;
};

TEST(CmpLoaders, RefusedFiles) {
  // Two kinds of edit: line changes the first line and keeps the rest, text throws the old content
  // away.
  const auto line = [](const std::string& first) { return [first](const std::string& t) { return replace_first_line(t, first); }; };
  const auto text = [](const std::string& whole) { return [whole](const std::string&) { return whole; }; };
  // Each case breaks one rule. The code 0, 10 leaves 11 unassigned, so it is incomplete. 16 x 17 =
  // 272 passes the 256 coefficients. Six noise levels stop at category 5. Four bytes a frame is
  // below 16 / 2 = 8, and the cut sequence holds 3 of its 3 x 8 = 24 bytes. In the wide-vector
  // case the second pair gives 4 x 8 = 32 coefficients, where a region has 16.
  const Refusal cases[] = {
      {"33 centroids", "v.qmlt", text("8\n33\n"), "impossible number centroid is more"},
      {"QVec count unlike the QMLT count", "v.qvec1", line("7"), "Incoherence lecture NbQMlt dans <"},
      {"second QVec count unlike the QMLT count", "v.qvec2", line("9"), "Incoherence lecture NbQMlt dans <"},
      {"incomplete vector code", "v.hmlt", text("1\n2\n1 2\n0 2\n"), "Pb traitement (1)"},
      {"K of 255 coefficients", "v.cmp", text(descriptor("255 1000 512 1000 0 0 0 0 16 16")), "must be 256 coefficients"},
      {"M of 511", "v.cmp", text(descriptor("256 1000 511 1000 0 0 0 0 16 16")), "transform of 512"},
      {"R x W of 272", "v.cmp", text(descriptor("256 1000 512 1000 0 0 0 0 16 17")), "must not pass 256"},
      {"R odd", "v.cmp", text(descriptor("256 1000 512 1000 0 0 0 0 15 16")), "R must be even"},
      {"W of 0", "v.cmp", text(descriptor("256 1000 512 1000 0 0 0 0 16 0")), "at least 1"},
      {"a side file missing", "v.cmp", text(descriptor("256 1000 512 1000 0 0 0 0 16 16", "none.qmlt")),
       "Impossible de localiser les sequences de decompression none.qmlt, descripteur v.cmp, module tds."},
      {"a parameter missing", "v.cmp", text(descriptor("256 1000 512")), "Incorrect decompression descriptor"},
      {"a name beyond its slot", "v.cmp", text(std::string(600, 'n') + "\n"), "a file name is missing or too long"},
      {"no noise level for category 7", "v.noise", text("6\n0 0 0 0 0 .25\n"), "no noise level for category 7"},
      {"fewer sequence bytes than R / 2 a frame", "v.seq", text("3 4 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0\n"),
       "fewer than R / 2 category bytes"},
      {"a sequence cut short", "v.seq", text("3 8 0 0 0\n1 2 3\n"), " sequence file"},
      {"33 power levels", "v.qrms", line("33"), "more than 32 levels"},
      {"17 vector tables", "v.hmlt", line("17"), "more than 16 tables"},
      {"fewer power tables than regions", "v.hrms", text("1\n2\n1 1\n0 1\n0 1\n"), "fewer power tables than regions"},
      {"a code of 40 bits", "v.hrms", text("1\n2\n1 40\n0 1\n0 1\n"), "a code length outside 0-32"},
      {"vectors wider than a region", "v.qvec2", text("8\n2 8\n4 8\n4 4\n8 2\n0 0\n4 4\n8 2\n0 0\n"),
       "its vectors do not fit in a region"},
      {"vectors without centroids", "v.qmlt",
       [](const std::string& t) { return "8\n0\n" + t.substr(t.find("\n3\n")); },  // category 0 loses its four
       "vectors without centroids"},
  };
  // A new fixture for each case starts again from good files, so one case's damage cannot cause
  // the next refusal.
  for (const Refusal& c : cases) {
    CodecFixture f(standard_codec_tables(), some_frames());
    f.rewrite(c.file, c.edit(f.text(c.file)));
    EXPECT_EQ(f.open(), nullptr) << c.name;
    // Checking the message as well proves that the intended rule refused the file, not some
    // earlier one.
    EXPECT_TRUE(f.said(c.message)) << c.name << ":\n" << f.messages();
  }
}

TEST(CmpLoaders, AFailedLoadNamesTheFileAndGivesTheOthersBack) {
  CodecFixture f(standard_codec_tables(), some_frames());
  f.rewrite("v.qvec1", "7\n");
  // Calls access and load separately, since the decoder must survive the failed load for its files
  // to be inspected. Access succeeds here, and the bad count of 7 is met in the load.
  auto d = tds_cmp_access(f.engine(), nullptr, "tds", cmp_test::kDescriptor, f.folder().c_str());
  ASSERT_NE(d, nullptr) << f.messages();
  EXPECT_EQ(tds_cmp_load(d.get()), 0);
  EXPECT_TRUE(f.said("Impossible de lire le fichier QVec de decompression " + f.folder() + "/v.qvec1"));
  // A user count left above 0 would keep these files in memory after the decoder that failed.
  for (int file : {CMP_FILE_SEQUENCE, CMP_FILE_QMLT, CMP_FILE_NOISE}) EXPECT_EQ(d->files[file]->users, 0) << file;
  EXPECT_EQ(d->files[CMP_FILE_QVEC1]->state, SYC_STAD_FAILED);
}

TEST(CmpLoaders, AMissingDescriptorIsReported) {
  CodecFixture f(standard_codec_tables(), some_frames());
  EXPECT_EQ(tds_cmp_access(f.engine(), nullptr, "tds", "absent.cmp", f.folder().c_str()), nullptr);
  // The message gives the name as it was asked for, without the folder.
  EXPECT_TRUE(f.said("Impossible de localiser le descripteur de decompression absent.cmp, module tds."));
}

TEST(CmpLoaders, TwoDecodersShareTheLoadedFiles) {
  CodecFixture f(standard_codec_tables(), some_frames());
  auto a = f.open();
  auto b = f.open();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both decoders point at the same static data entry, which counts its users.
  EXPECT_EQ(a->files[CMP_FILE_QMLT], b->files[CMP_FILE_QMLT]);
  EXPECT_EQ(a->files[CMP_FILE_QMLT]->users, 2);
  EXPECT_EQ(b->max_vector, 8);  // the second reads what the first load wrote
  // The first unload takes the count from 2 to 1 and the data must stay for b; the second brings
  // it to 0 and releases the file.
  tds_cmp_unload(a.get(), 1);
  EXPECT_EQ(b->files[CMP_FILE_QMLT]->state, SYC_STAD_LOADED);
  tds_cmp_unload(b.get(), 1);
  EXPECT_EQ(b->files[CMP_FILE_QMLT]->state, SYC_STAD_NOT_LOADED);
  EXPECT_FALSE(b->initialised);
}

}  // namespace
