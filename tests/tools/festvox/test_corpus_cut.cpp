// Voices cut from a tiny recorded corpus (tests/tools/festvox/
// corpus_builder.h) with the Russian label table: units, marks, middle
// marks and voicing as built; the middle of three instances chosen; a
// silent vowel set aside; missing pairs filled from their stand-ins and
// listed; the voice checks out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/tools/festvox/corpus_builder.h"
#include "tests/tools/festvox/demo_package.h"
#include "tools/festvox/corpus_report.h"
#include "tools/festvox/corpus_voice.h"
#include "tools/festvox/join_quality.h"
#include "tools/voicekit/writer.h"

namespace kvx::festvox {
namespace {

using test::unvoiced;
using test::voiced;

const std::string kSource = KVX_SOURCE_DIR;

LabelTable russian_table() { return test::checked_in_table("ru_phones.csv"); }

StandIns russian_stand_ins(const LabelTable& table) {
  StandIns s;
  std::ifstream in(kSource + "/tools/festvox/ru_substitutes.csv");
  std::string error;
  EXPECT_TRUE(s.read(in, table, &error)) << error;
  return s;
}

// ru_0001 says s-a with a silent a (first in name order); ru_0002 says it
// well, with a pause of 300 ms at its end; ru_0003..5 say m-a with m of
// 64, 80 and 96 ms; ru_0006 is two pauses.
std::vector<test::TestUtterance> tiny_corpus() {
  return {
      {"ru_0001", {unvoiced("pau", 1600, 50), unvoiced("s", 1600), voiced("a", 1280, 40), unvoiced("pau", 1600, 50)}},
      {"ru_0002",
       {unvoiced("pau", 1600, 50), voiced("a", 1280), unvoiced("s", 1600), voiced("a", 1280),
        unvoiced("pau", 4800, 50)}},
      {"ru_0003", {unvoiced("pau", 1600, 50), voiced("m", 1024), voiced("a", 1280), unvoiced("pau", 1600, 50)}},
      {"ru_0004", {unvoiced("pau", 1600, 50), voiced("m", 1280), voiced("a", 1280), unvoiced("pau", 1600, 50)}},
      {"ru_0005", {unvoiced("pau", 1600, 50), voiced("m", 1536), voiced("a", 1280), unvoiced("pau", 1600, 50)}},
      {"ru_0006", {unvoiced("pau", 1600, 50), unvoiced("pau", 1600, 50)}},  // the silence-silence unit
  };
}

class CorpusCutTest : public testing::Test {
 protected:
  void SetUp() override {
    test::write_corpus(m_dir.file("corpus"), tiny_corpus());
    std::string error;
    ASSERT_TRUE(read_corpus(m_dir.file("corpus"), m_table, &m_corpus, &error)) << error;
    m_options.name = "rus16";
    m_options.language = "ru";
  }

  CorpusCut cut(ChoiceRule rule, const StandIns* stand_ins = nullptr) {
    CorpusCut out;
    std::string error;
    EXPECT_TRUE(cut_corpus(m_corpus, m_table, stand_ins, m_options, rule, &out, &error)) << error;
    return out;
  }

  int phone(const char* name) const { return m_table.find(name); }
  const voicekit::Unit* unit(const CorpusCut& c, const char* a, const char* b) const {
    const int u = c.setup.dictionary.cell(phone(a), phone(b));
    return u < 0 ? nullptr : &c.setup.dictionary.units[static_cast<size_t>(u)];
  }

  kvx::test::TempDir m_dir;
  LabelTable m_table = russian_table();
  Corpus m_corpus;
  ConvertOptions m_options;
};

TEST_F(CorpusCutTest, CutsEveryPairFromItsMiddlesWithItsMarksAndVoicing) {
  const CorpusCut c = cut(ChoiceRule::Median);
  EXPECT_EQ(c.rate, 16000);
  EXPECT_EQ(c.instances, 17);
  // pau-a pau-s pau-m a-s s-a a-pau m-a pau-pau
  EXPECT_EQ(c.pairs_present, 8);
  EXPECT_EQ(c.pairs_three_or_more, 3);   // pau-m, m-a, a-pau
  EXPECT_EQ(c.setup.dictionary.units.size(), 8u);

  // pau-a of ru_0002: from the pause's middle (800) to a's (2240), the
  // middle mark on the boundary (1600); the pause's periods unvoiced.
  const voicekit::Unit* pau_a = unit(c, "pau", "a");
  ASSERT_NE(pau_a, nullptr);
  std::vector<voicekit::Mark> want;
  for (int k = 0; k < 5; ++k) want.push_back({160 * k, false});
  for (int k = 0; k < 6; ++k) want.push_back({800 + 128 * k, true});
  ASSERT_EQ(pau_a->marks.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(pau_a->marks[k].position, want[k].position) << k;
    EXPECT_EQ(pau_a->marks[k].voiced, want[k].voiced) << k;
  }
  EXPECT_EQ(pau_a->middle, 5);
  EXPECT_EQ(pau_a->samples.size(), 1441u);

  const voicekit::Unit* s_a = unit(c, "s", "a");
  ASSERT_NE(s_a, nullptr);
  EXPECT_EQ(s_a->marks[static_cast<size_t>(s_a->middle)].position, 800);   // s's 100 ms, halved
  EXPECT_FALSE(s_a->marks[4].voiced);
  EXPECT_TRUE(s_a->marks[5].voiced);

  // The pitch range of a voice whose voiced periods are all 125 Hz.
  EXPECT_EQ(c.setup.dictionary.pitch_med, 125);
  EXPECT_GT(c.gain, 1.0);
}

TEST_F(CorpusCutTest, SilenceHalvesLastAtMost100Ms) {
  const InstanceSet set = collect_instances(m_corpus, m_table);
  const std::vector<Instance>& a_pau = set.pairs.at({phone("a"), phone("pau")});
  for (const Instance& in : a_pau) {
    const Utterance& u = m_corpus.utterances[static_cast<size_t>(in.utterance)];
    const int boundary = u.segments[static_cast<size_t>(in.segment)].end;
    EXPECT_LE(u.marks[static_cast<size_t>(in.end)] - boundary, 1600) << u.name;
  }
  // ru_0002's pause is 300 ms: its half is cut at 100 ms, not 150.
  const Instance& long_pause = a_pau[1];
  const Utterance& u = m_corpus.utterances[static_cast<size_t>(long_pause.utterance)];
  ASSERT_EQ(u.name, "ru_0002");
  EXPECT_EQ(u.marks[static_cast<size_t>(long_pause.end)] - u.segments[4].start, 1600);
}

TEST_F(CorpusCutTest, ChoosesTheMiddleOfThreeDurations) {
  const InstanceSet set = collect_instances(m_corpus, m_table);
  const std::vector<Instance>& m_a = set.pairs.at({phone("m"), phone("a")});
  ASSERT_EQ(m_a.size(), 3u);
  for (const Instance& in : m_a) EXPECT_EQ(in.rejected, 0u) << in.left_ms;
  const Chosen chosen = choose_instance(m_a, ChoiceRule::Median);
  ASSERT_EQ(chosen.index, 1);
  EXPECT_FALSE(chosen.flagged);
  EXPECT_DOUBLE_EQ(m_a[1].left_ms, 80.0);
  EXPECT_EQ(choose_instance(m_a, ChoiceRule::First).index, 0);
  // The unit of m-a is cut from ru_0004: m's 80 ms halved before the middle.
  const CorpusCut median = cut(ChoiceRule::Median);
  const voicekit::Unit* unit_m_a = unit(median, "m", "a");
  ASSERT_NE(unit_m_a, nullptr);
  EXPECT_EQ(unit_m_a->marks[static_cast<size_t>(unit_m_a->middle)].position, 640);
}

TEST_F(CorpusCutTest, SetsASilentVowelAside) {
  const InstanceSet set = collect_instances(m_corpus, m_table);
  const std::vector<Instance>& s_a = set.pairs.at({phone("s"), phone("a")});
  ASSERT_EQ(s_a.size(), 2u);
  EXPECT_NE(s_a[0].rejected & kOddEnergy, 0u) << "the silent a of ru_0001";
  EXPECT_EQ(s_a[1].rejected, 0u);
  EXPECT_EQ(choose_instance(s_a, ChoiceRule::Median).index, 1);
  EXPECT_EQ(choose_instance(s_a, ChoiceRule::First).index, 0);

  // Alone, the silent instance is still the pair's unit, flagged.
  const Chosen alone = choose_instance({s_a[0]}, ChoiceRule::Median);
  EXPECT_EQ(alone.index, 0);
  EXPECT_TRUE(alone.flagged);
}

TEST_F(CorpusCutTest, FillsMissingPairsFromTheirStandIns) {
  const StandIns stand_ins = russian_stand_ins(m_table);
  const CorpusCut c = cut(ChoiceRule::Median, &stand_ins);
  const voicekit::Dictionary& d = c.setup.dictionary;
  // ss-a: ss stands in with s (ss-aa, ss-ay are not said either).
  EXPECT_EQ(d.cell(phone("ss"), phone("a")), d.cell(phone("s"), phone("a")));
  // pau-aa: aa stands in with a.
  EXPECT_EQ(d.cell(phone("pau"), phone("aa")), d.cell(phone("pau"), phone("a")));
  // j-j has no stand-in pair said: empty.
  EXPECT_LT(d.cell(phone("j"), phone("j")), 0);

  bool listed_fill = false;
  bool listed_empty = false;
  for (const Fill& f : c.filling.filled)
    listed_fill =
        listed_fill || (f.cell == PhonePair{phone("ss"), phone("a")} && f.from == PhonePair{phone("s"), phone("a")});
  for (const PhonePair& p : c.filling.empty) listed_empty = listed_empty || p == PhonePair{phone("j"), phone("j")};
  EXPECT_TRUE(listed_fill);
  EXPECT_TRUE(listed_empty);
  EXPECT_EQ(c.filling.filled.size() + c.filling.empty.size() + 8, d.phones.size() * d.phones.size());

  const std::string report = corpus_report(m_table, c, cut(ChoiceRule::First, &stand_ins));
  EXPECT_NE(report.find("filled ss-a from s-a\n"), std::string::npos);
  EXPECT_NE(report.find("empty j-j\n"), std::string::npos);
  EXPECT_NE(report.find("8 of 2601 diphones present"), std::string::npos) << report;
  EXPECT_NE(report.find("\nall "), std::string::npos) << report;

  const voicekit::WrittenVoice voice = voicekit::write_voice(c.setup, m_dir.file("voices/rus16"));
  EXPECT_TRUE(voice.ok()) << voice.report.text();
}

TEST(StandInsRefuse, MalformedLists) {
  const LabelTable table = russian_table();
  const std::pair<const char*, const char*> cases[] = {
      {"a,aa\n", "header"},
      {"phone,stand-ins\nq,a\n", "'q' is not in the label table"},
      {"phone,stand-ins\na,q\n", "stand-in 'q'"},
      {"phone,stand-ins\na,aa\na,ay\n", "given twice"},
      {"phone,stand-ins\na,a\n", "itself"},
      {"phone,stand-ins\na,aa,ay\n", "phone,stand-ins"},
  };
  for (const auto& [text, reason] : cases) {
    StandIns s;
    std::istringstream in(text);
    std::string error;
    EXPECT_FALSE(s.read(in, table, &error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

// Joins of two identical periods measure 0; a period against its
// louder copy too (c0 is left out); against another spectrum more.
TEST(JoinQuality, MeasuresTheSpectralDistanceOfTwoPeriods) {
  std::vector<int16_t> low(128);
  std::vector<int16_t> loud(128);
  std::vector<int16_t> noise(128);
  uint32_t r = 1;
  for (size_t n = 0; n < 128; ++n) {
    low[n] = static_cast<int16_t>(3000 * std::sin(2 * 3.14159265 * static_cast<double>(n) / 128));
    loud[n] = static_cast<int16_t>(2 * low[n]);
    r = r * 1664525u + 1013904223u;
    noise[n] = static_cast<int16_t>(static_cast<int>(r >> 20) - 2048);
  }
  const auto c_low = mel_cepstrum(low.data(), low.size(), 16000);
  EXPECT_NEAR(cepstral_distance(c_low, c_low), 0.0, 1e-9);
  EXPECT_NEAR(cepstral_distance(c_low, mel_cepstrum(loud.data(), loud.size(), 16000)), 0.0, 0.5);
  EXPECT_GT(cepstral_distance(c_low, mel_cepstrum(noise.data(), noise.size(), 16000)), 2.0);
}

}  // namespace
}  // namespace kvx::festvox
