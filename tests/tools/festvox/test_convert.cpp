// The converter on a small group file: labels, cells, marks and their
// voicing, middle marks, waveforms and the database's gain; what it leaves
// out and what it refuses. The label-table reader and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/festvox/group_builder.h"
#include "tools/festvox/convert.h"

namespace kvx::festvox {
namespace {

using test::TestDiphone;

constexpr double kImpulse = 32124.0;
constexpr const char* kTable =
    "# a test table\n"
    "festvox,label,type,class,voicing\n"
    "pau,sl,AU,LO,0\n"
    "\n"
    "a,a,VO,OR,1\n"
    "s,s,CO,FS,0\n";

LabelTable table(const std::string& text = kTable) {
  LabelTable t;
  std::istringstream in(text);
  std::string error;
  EXPECT_TRUE(t.read(in, &error)) << error;
  return t;
}

// a-s: order 1, marks at samples 0, 4, 8, middle frame 1; pau-pau: marks
// at 2 and 6; a-x: a phone the table does not map.
std::vector<TestDiphone> diphones() {
  TestDiphone as = test::simple_diphone("a-s", {0, 4, 8}, {0.5f}, 12, 1);
  as.coefs[1] = {-1.0f};
  as.coefs[2] = {0.0f};
  return {as, test::simple_diphone("pau-pau", {2, 6}, {0.5f}, 10, 0), test::simple_diphone("a-x", {0, 4}, {0.0f}, 6, 1)};
}

bool convert_bytes(const std::string& bytes, Conversion* out, std::string* error, const ConvertOptions& options = {}) {
  GroupFile group;
  if (!group.open(bytes, error)) return false;
  return convert(group, table(), options, out, error);
}

std::vector<int16_t> scaled(const std::vector<double>& y, double gain) {
  std::vector<int16_t> out;
  for (double v : y) out.push_back(static_cast<int16_t>(std::lround(v * gain)));
  return out;
}

TEST(Convert, BuildsTheVoiceFromTheMappedDiphones) {
  ConvertOptions options;
  options.name = "tiny16";
  options.language = "en.USA";
  Conversion c;
  std::string error;
  ASSERT_TRUE(convert_bytes(test::group_bytes(diphones()), &c, &error, options)) << error;

  EXPECT_EQ(c.left_out, (std::vector<std::string>{"a-x"}));
  EXPECT_EQ(c.rate, 16000);
  const voicekit::Dictionary& d = c.setup.dictionary;
  EXPECT_EQ(d.name, "tiny16");
  EXPECT_EQ(d.language, "en");
  EXPECT_EQ(d.coding, voicekit::Coding::Linear);
  ASSERT_EQ(d.phones.size(), 3u);
  EXPECT_EQ(d.phones[0].label, "sl");
  EXPECT_EQ(d.phones[0].phone_class, voicekit::kClassSilence);
  EXPECT_EQ(d.phones[2].label, "s");
  EXPECT_EQ(d.phones[2].number, 2);

  // The silence diphone is cell (0, 0); a-s is cell (a, s); nothing else.
  ASSERT_EQ(d.units.size(), 2u);
  EXPECT_EQ(d.cell(1, 2), 0);
  EXPECT_EQ(d.cell(0, 0), 1);
  EXPECT_EQ(std::count(d.cells.begin(), d.cells.end(), -1), 7);

  // One gain for the database: its largest sample becomes the target.
  EXPECT_DOUBLE_EQ(c.gain, kPeakTarget / kImpulse);

  // a-s: marks from the frame times, the first at 0; the periods before the
  // middle mark lie in a (voiced), the others in s (unvoiced).
  const voicekit::Unit& as = d.units[0];
  ASSERT_EQ(as.marks.size(), 3u);
  EXPECT_EQ(as.marks[1].position, 4);
  EXPECT_EQ(as.marks[2].position, 8);
  EXPECT_TRUE(as.marks[0].voiced);
  EXPECT_FALSE(as.marks[1].voiced);
  EXPECT_FALSE(as.marks[2].voiced);
  EXPECT_EQ(as.middle, 1);
  const double r = kImpulse;
  EXPECT_EQ(as.samples, scaled({r, r / 2, r / 4, r / 8, -r / 8, r / 8, -r / 8, r / 8, 0}, c.gain));

  // pau-pau: the signal runs from its first mark (sample 2) to its last.
  const voicekit::Unit& pau = d.units[1];
  EXPECT_EQ(pau.marks[0].position, 0);
  EXPECT_EQ(pau.marks[1].position, 4);
  EXPECT_EQ(pau.middle, 0);
  EXPECT_EQ(pau.samples, scaled({r / 4, r / 8, r / 16, r / 32, r / 64}, c.gain));

  // One voice, the prosody spoken as given.
  ASSERT_EQ(c.setup.voices.size(), 1u);
  const voicekit::VoiceLine& v = c.setup.voices[0];
  EXPECT_EQ(v.name, "tiny16");
  EXPECT_EQ(v.language, "en.USA");
  EXPECT_EQ(v.pitch[1], 0);
  EXPECT_EQ(v.speed[0], 0);
  // A pitch range the descriptor reader takes quietly.
  EXPECT_LE(d.pitch_min, 100);
  EXPECT_LE(d.pitch_min, d.pitch_med);
  EXPECT_LE(d.pitch_med, 250);
  EXPECT_LE(d.pitch_med, d.pitch_max);
  EXPECT_LE(d.pitch_max, 1000);
}

TEST(Convert, Refuses) {
  std::vector<TestDiphone> other_rate = diphones();
  other_rate[1].rate = 8000;
  other_rate[1].times = {2.0 / 8000, 6.0 / 8000};
  std::vector<TestDiphone> unstable = diphones();
  unstable[0] = test::simple_diphone("a-s", {0, 60}, {2.0f}, 64, 1);
  const std::vector<TestDiphone> unmapped = {test::simple_diphone("x-y", {0, 4}, {0.0f}, 6, 1)};
  for (const auto& [set, reason] : {std::pair{other_rate, "8000 Hz"}, std::pair{unstable, "unstable"},
                                    std::pair{unmapped, "no diphone"}}) {
    Conversion c;
    std::string error;
    EXPECT_FALSE(convert_bytes(test::group_bytes(set), &c, &error)) << reason;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

TEST(LabelTable, ReadsRowsInOrder) {
  const LabelTable t = table();
  ASSERT_EQ(t.rows().size(), 3u);
  EXPECT_EQ(t.find("s"), 2);
  EXPECT_EQ(t.find("x"), -1);
  EXPECT_TRUE(t.rows()[1].voiced);
  EXPECT_EQ(t.rows()[1].phone.type, PHONE_TYPE_VOWEL);
  EXPECT_EQ(t.rows()[2].phone.type, PHONE_TYPE_CONSONANT);
  // The festvox phone "#" is a row, not a comment.
  const LabelTable hash = table("festvox,label,type,class,voicing\n#,sl,AU,LO,0\n");
  EXPECT_EQ(hash.find("#"), 0);
}

TEST(LabelTable, Refuses) {
  const std::string header = "festvox,label,type,class,voicing\n";
  const std::string silence = "pau,sl,AU,LO,0\n";
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "no header"},
      {"festvox,label\n" + silence, "header"},
      {header, "no phone"},
      {header + "a,a,VO,OR,1\n", "silence"},
      {header + silence + "a,a,VO,OR\n", "five fields"},
      {header + silence + "a,a,VO,OR,1,x\n", "five fields"},
      {header + silence + "a,#,VO,OR,1\n", "label '#'"},
      {header + silence + "a,1a,VO,OR,1\n", "label '1a'"},
      {header + silence + "a,abc,VO,OR,1\n", "label 'abc'"},
      {header + silence + "a,_,VO,OR,1\n", "label '_'"},
      {header + silence + "a,,VO,OR,1\n", "label ''"},
      {header + silence + "a-b,a,VO,OR,1\n", "not a phone name"},
      {header + silence + "a,a,VX,OR,1\n", "type 'VX'"},
      {header + silence + "a,a,VO,XX,1\n", "class 'XX'"},
      {header + silence + "a,a,VO,OR,2\n", "voicing '2'"},
      {header + silence + "a,a,VO,OR,1\nb,a,VO,OR,1\n", "label 'a' is given twice"},
      {header + silence + "a,a,VO,OR,1\na,b,VO,OR,1\n", "'a' is listed twice"},
  };
  for (const auto& c : cases) {
    LabelTable t;
    std::istringstream in(c.text);
    std::string error;
    EXPECT_FALSE(t.read(in, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // 256 phones, one beyond the table's room.
  std::string many = header + silence;
  for (int i = 0; i < kMaxPhones; ++i)
    many += "p" + std::to_string(i) + "," + static_cast<char>('A' + i / 26) + static_cast<char>('a' + i % 26) +
            ",CO,PS,0\n";
  LabelTable t;
  std::istringstream in(many);
  std::string error;
  EXPECT_FALSE(t.read(in, &error));
  EXPECT_NE(error.find("more than 255"), std::string::npos) << error;
}

}  // namespace
}  // namespace kvx::festvox
