// A small voice cut from espeak-ng's French voice in the test: eight
// phones (the silence, a o i, t k, s, m) and filler rows that repeat them,
// so that the voice has the 25 phones a voice needs while the library
// speaks only the pairs of the eight; a Polish one with a b beside them.
// Skipped with a message when the library's data cannot be opened. The
// matching of the library's events to the phonemes asked for, on its
// own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tools/espvoice/voice_builder.h"
#include "tools/voicekit/check.h"
#include "tools/voicekit/writer.h"

namespace kvx::espvoice {
namespace {

constexpr int kMs = kVoiceRate / 1000;

// A table of the rows given (after the header and the silence) and 17
// filler rows that repeat five of their phonemes (two vowels, an unvoiced
// plosive, a fricative and a nasal): with seven rows, the 25 phones a
// voice needs.
std::string table_text(const std::string& rows, const std::vector<std::string>& fillers) {
  std::string csv = "espeak,label,type,class,voicing\n_,sl,AU,LO,0\n" + rows;
  for (int i = 0; i < 17; ++i)
    csv += fillers[static_cast<size_t>(i % 5)] + ",x" + static_cast<char>('a' + i) + "," +
           (i % 5 < 2 ? "VO,OR,1\n" : i % 5 == 4 ? "CO,NA,1\n" : i % 5 == 2 ? "CO,PS,0\n" : "CO,FS,0\n");
  return csv;
}

std::string small_table_text(const std::string& extra_row = "") {
  return table_text("a,a,VO,OR,1\no,o,VO,OR,1\ni,i,VO,OR,1\nt,t,CO,PS,0\nk,k,CO,PS,0\ns,s,CO,FS,0\nm,m,CO,NA,1\n" +
                        extra_row,
                    {"a", "o", "t", "s", "m"});
}

festvox::LabelTable read_table(const std::string& text) {
  std::istringstream in(text);
  festvox::LabelTable table(phone_table_format());
  std::string error;
  EXPECT_TRUE(table.read(in, &error)) << error;
  return table;
}

class SmallVoice : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_session = EspeakSession::open("fr", SpeakSettings{}, &error);
    if (!s_session) {
      s_why = error;
      return;
    }
    s_table = std::make_unique<festvox::LabelTable>(read_table(small_table_text()));
    s_result = std::make_unique<BuildResult>();
    s_built = build_voice(*s_session, *s_table, BuildOptions{"sml16", "fr", 'M'}, s_result.get(), &s_why);
  }
  static void TearDownTestSuite() {
    s_result.reset();
    s_table.reset();
    s_session.reset();
  }
  void SetUp() override {
    if (!s_session) GTEST_SKIP() << "espeak-ng cannot be opened: " << s_why;
    ASSERT_TRUE(s_built) << s_why;
  }

  static std::unique_ptr<EspeakSession> s_session;
  static std::unique_ptr<festvox::LabelTable> s_table;
  static std::unique_ptr<BuildResult> s_result;
  static bool s_built;
  static std::string s_why;
};

std::unique_ptr<EspeakSession> SmallVoice::s_session;
std::unique_ptr<festvox::LabelTable> SmallVoice::s_table;
std::unique_ptr<BuildResult> SmallVoice::s_result;
bool SmallVoice::s_built = false;
std::string SmallVoice::s_why;

TEST_F(SmallVoice, EveryCutLiesInsideThePhonesTheEventsName) {
  const BuildResult& r = *s_result;
  ASSERT_FALSE(r.cuts.empty());
  for (const CutPair& p : r.cuts) {
    const Cut& c = p.cut;
    const std::string pair = s_table->rows()[static_cast<size_t>(p.left)].phone.label + "-" +
                             s_table->rows()[static_cast<size_t>(p.right)].phone.label;
    EXPECT_EQ(c.left.row, p.left) << pair;
    EXPECT_EQ(c.right.row, p.right) << pair;
    EXPECT_EQ(c.left.end, c.right.start) << pair << ": the phones follow each other";
    EXPECT_GE(c.start, c.left.start) << pair;
    EXPECT_LT(c.start, c.left.end) << pair;
    EXPECT_GE(c.end, c.right.start) << pair;
    EXPECT_LT(c.end, c.right.end) << pair;
    EXPECT_LT(c.start, c.middle) << pair;
    EXPECT_LT(c.middle, c.end) << pair;
    EXPECT_LE(std::abs(c.middle - c.right.start), 20 * kMs) << pair << ": the middle mark near the boundary";
  }
}

TEST_F(SmallVoice, VoicedMarksSitOnTheWaveformsPeaks) {
  const BuildResult& r = *s_result;
  const int period = r.pulse.period;
  ASSERT_GT(period, 0);
  const double f0 = static_cast<double>(kVoiceRate) / period;
  EXPECT_GE(f0, 60.0);
  EXPECT_LE(f0, 200.0);
  size_t checked = 0;
  size_t near = 0;
  for (const voicekit::Unit& u : r.setup.dictionary.units) {
    for (const voicekit::Mark& m : u.marks) {
      if (!m.voiced || m.position < period / 2 || m.position + period / 2 >= static_cast<int>(u.samples.size()))
        continue;
      // The strongest pulse of the period around the mark.
      int at = m.position - period / 2;
      for (int n = at; n < m.position + period / 2; ++n)
        if (r.pulse.polarity * u.samples[static_cast<size_t>(n)] > r.pulse.polarity * u.samples[static_cast<size_t>(at)])
          at = n;
      ++checked;
      if (std::abs(at - m.position) <= kMs) ++near;
    }
  }
  ASSERT_GT(checked, 150u);
  EXPECT_GE(static_cast<double>(near), 0.98 * static_cast<double>(checked)) << near << " of " << checked;
}

TEST_F(SmallVoice, TheWrittenVoicePassesTheCheck) {
  kvx::test::TempDir dir;
  const voicekit::WrittenVoice voice = voicekit::write_voice(s_result->setup, dir.file("sml16"));
  EXPECT_TRUE(voice.ok()) << voice.report.text();
  const voicekit::Report again = voicekit::check_folder(dir.file("sml16"));
  EXPECT_EQ(again.errors(), 0) << again.text();
}

TEST_F(SmallVoice, APairTheLibraryChangesInsideAWordIsCutAcrossTwo) {
  const BuildResult& r = *s_result;
  EXPECT_EQ(r.pairs, 25u * 25u);
  // i before a vowel becomes the glide j inside a word: every carrier of
  // one word fails, and says what the library made of the pair; across two
  // words the i keeps its glide into the vowel, and the pair is cut there.
  EXPECT_TRUE(std::any_of(r.retries.begin(), r.retries.end(), [](const std::string& t) {
    return t.rfind("i-a in carrier 1: heard [t a t j a", 0) == 0;
  }));
  for (const char* pair : {"i-a", "i-o", "sl-a", "a-sl", "t-a", "a-t", "s-m", "m-i", "sl-sl"})
    EXPECT_EQ(std::find(r.missing.begin(), r.missing.end(), pair), r.missing.end()) << pair;
  EXPECT_TRUE(r.missing.empty()) << r.missing.size() << " missing, the first " << r.missing.front();
  // A filler shares its phoneme's units.
  const voicekit::Dictionary& d = r.setup.dictionary;
  EXPECT_EQ(d.cell(1, 4), d.cell(8, 4)) << "xa is a";
  EXPECT_GE(d.cell(0, 0), 0);
}

// The library's events against the phonemes asked for: three rows, "t",
// "i" and "a o" (a row of two phonemes), each case the events heard and
// where each phoneme begins, or none when they do not match.
TEST(Espvoice, EventsAreLocatedWithTheLinkBetweenTwoRowsSplitHalfway) {
  const std::vector<std::string> expected = {"t", "i", "a", "o"};
  const std::vector<size_t> first_phoneme = {0, 1, 2};
  struct Case {
    const char* what;
    std::vector<PhonemeEvent> events;
    std::vector<int> starts;   // empty: no match
  };
  const Case cases[] = {
      {"as asked", {{"t", 0}, {"i", 100}, {"a", 300}, {"o", 500}}, {0, 100, 300, 500}},
      {"a link into a row", {{"t", 0}, {"i", 100}, {";", 200}, {"a", 300}, {"o", 500}}, {0, 100, 250, 500}},
      {"a link inside a row", {{"t", 0}, {"i", 100}, {"a", 300}, {";", 400}, {"o", 500}}, {}},
      {"a link before the first row", {{";", 0}, {"t", 50}, {"i", 100}, {"a", 300}, {"o", 500}}, {}},
      {"a link after the last row", {{"t", 0}, {"i", 100}, {"a", 300}, {"o", 500}, {";", 600}}, {}},
      {"a phoneme replaced", {{"t", 0}, {"j", 100}, {"a", 300}, {"o", 500}}, {}},
      {"a phoneme merged", {{"t", 0}, {"i", 100}, {"a", 300}}, {}},
      {"a phoneme added", {{"t", 0}, {"i", 100}, {"j", 200}, {"a", 300}, {"o", 500}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> starts;
    const bool located = locate_phonemes(c.events, expected, first_phoneme, &starts);
    EXPECT_EQ(located, !c.starts.empty()) << c.what;
    if (located) {
      EXPECT_EQ(starts, c.starts) << c.what;
    }
  }
}

// Polish obstruents agree in voicing: the library speaks t b as d b in
// every carrier, so those pairs are missing, each pair of phonemes tried
// once (a filler repeating t lists its pairs missing without speaking
// them again); the pairs of t and b with vowels are there.
TEST(Espvoice, PairsTheLibraryNeverSpeaksAreListedMissing) {
  std::string error;
  auto session = EspeakSession::open("pl", SpeakSettings{}, &error);
  if (!session) GTEST_SKIP() << "espeak-ng cannot be opened: " << error;
  const festvox::LabelTable table = read_table(small_table_text("b,b,CO,PV,1\n"));
  BuildResult r;
  ASSERT_TRUE(build_voice(*session, table, BuildOptions{"pl16", "pl", 'M'}, &r, &error)) << error;
  for (const char* pair : {"t-b", "b-t", "xc-b", "b-xc"})
    EXPECT_NE(std::find(r.missing.begin(), r.missing.end(), pair), r.missing.end()) << pair;
  for (const char* pair : {"a-b", "b-a", "t-a", "b-sl"})
    EXPECT_EQ(std::find(r.missing.begin(), r.missing.end(), pair), r.missing.end()) << pair;
  const auto retried = [&](const std::string& pair) {
    return std::count_if(r.retries.begin(), r.retries.end(),
                         [&](const std::string& t) { return t.rfind(pair + " in carrier", 0) == 0; });
  };
  EXPECT_GT(retried("t-b"), 0);
  EXPECT_EQ(retried("xc-b"), 0) << "xc is t, whose pair with b is known to be missing";
  EXPECT_TRUE(std::any_of(r.retries.begin(), r.retries.end(),
                          [](const std::string& t) { return t.rfind("t-b in carrier 1: heard [t a d b", 0) == 0; }));
}

// Before a pause the Dutch voice devoices its w (v#) at the end of a word
// and folds an l after a vowel into the vowel: the pairs are cut with the
// short pause spoken inside the word, and with a plosive before the l.
TEST(Espvoice, PhonesTheLibraryChangesBeforeAPauseAreCutWhereTheyKeep) {
  std::string error;
  auto session = EspeakSession::open("nl", SpeakSettings{}, &error);
  if (!session) GTEST_SKIP() << "espeak-ng cannot be opened: " << error;
  const festvox::LabelTable table = read_table(table_text(
      "A,A,VO,OR,1\nI,I,VO,OR,1\nt,t,CO,PS,0\ns,s,CO,FS,0\nm,m,CO,NA,1\nl,l,CO,LI,1\nv#,w,CO,SV,1\n",
      {"A", "I", "t", "s", "m"}));
  BuildResult r;
  ASSERT_TRUE(build_voice(*session, table, BuildOptions{"nl16", "du", 'M'}, &r, &error)) << error;
  for (const char* pair : {"l-sl", "w-sl", "A-l", "A-w", "l-A", "w-A"})
    EXPECT_EQ(std::find(r.missing.begin(), r.missing.end(), pair), r.missing.end()) << pair;
  const auto retried = [&](const std::string& start) {
    return std::any_of(r.retries.begin(), r.retries.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(retried("w-sl in carrier 1: heard [t A f]"));
  EXPECT_TRUE(retried("l-sl in carrier 1: no pitch mark"));
  // Each is cut from a voiced period or more of its phone to the silence.
  for (const CutPair& p : r.cuts) {
    const std::string& label = table.rows()[static_cast<size_t>(p.left)].phone.label;
    if (p.right != 0 || (label != "l" && label != "w")) continue;
    const voicekit::Unit& u = r.setup.dictionary.units[static_cast<size_t>(r.setup.dictionary.cell(p.left, 0))];
    EXPECT_GE(p.cut.middle - p.cut.start, r.pulse.period) << label;
    EXPECT_TRUE(u.marks.front().voiced) << label;
  }
}

TEST(Espvoice, ARowTheVoiceDoesNotSpeakIsAnError) {
  std::string error;
  auto session = EspeakSession::open("fr", SpeakSettings{}, &error);
  if (!session) GTEST_SKIP() << "espeak-ng cannot be opened: " << error;
  const festvox::LabelTable table = read_table(small_table_text("Q7,qq,CO,FS,0\n"));
  BuildResult result;
  EXPECT_FALSE(build_voice(*session, table, BuildOptions{}, &result, &error));
  EXPECT_NE(error.find("row 9 (label qq)"), std::string::npos) << error;
  EXPECT_NE(error.find("\"Q7\""), std::string::npos) << error;
}

}  // namespace
}  // namespace kvx::espvoice
