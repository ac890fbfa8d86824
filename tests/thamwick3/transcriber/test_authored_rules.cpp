// The authored rule file: it loads cleanly, reads common words, survives a
// `.dat` round trip, refuses a damaged image, covers every word of the
// converted lexicon and keeps its accuracy on a fixed sample of it; its
// index gathers the rules of the same contexts into runs.
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "tests/bench/setup_data.h"
#include "tests/thamwick3/transcriber/lexicon_words.h"
#include "tests/thamwick3/transcriber/rules_fixture.h"
#include "tests/bench/temp_dir.h"
#include "thamwick3/transcriber/xsc_rule_index.h"

namespace {

using xsctest::RuleEngine;

// The phoneme symbols of a transcription, joined by blanks.
std::string symbols(const std::string& text) {
  std::string out;
  for (const std::string& s : xsctest::phoneme_symbols(text)) out += (out.empty() ? "" : " ") + s;
  return out;
}

// The written rules read common words so (the learned ones, when the set-up
// made them, may read a word the lexicon holds otherwise).
TEST(AuthoredRules, LoadWithoutWarningAndReadCommonWords) {
  for (const std::string& file : {xsctest::authored_rules(), xsctest::written_rules()}) {
    RuleEngine engine;
    ASSERT_TRUE(engine.load(file)) << engine.messages();
    EXPECT_EQ(engine.messages().find("thamwick3/transcriber"), std::string::npos) << engine.messages();
  }
  RuleEngine engine;
  ASSERT_TRUE(engine.load(xsctest::written_rules())) << engine.messages();
  const struct {
    const char* word;
    const char* symbols;
  } words[] = {
      {"cat", "k a t"},         {"make", "m ei k"},        {"nation", "n ei sh @ n"}, {"think", "th i ng k"},
      {"phone", "f ou n"},      {"church", "ch @@ ch"},    {"night", "n ai t"},       {"wanted", "w aa n t i d"},
      {"knife", "n ai f"},      {"the", "dh @"},           {"sister", "s i s t @"},   {"rain", "r ei n"},
  };
  for (const auto& w : words) {
    EXPECT_EQ(symbols(engine.transcribe(" " + std::string(w.word) + " ")), w.symbols) << w.word;
  }
  EXPECT_EQ(engine.transcribe(" cat "), "k a * t | ");
  EXPECT_EQ(engine.spell("well-made"), "w e * l + m ei d");  // the hyphen is a morpheme boundary
  EXPECT_EQ(engine.spell("don't"), engine.spell("dont"));  // the apostrophe is silent
}

// Words of both kinds of rule (with and without context) for the round trip.
const char* const kRoundTripWords[] = {" make ", " nation ", " through ", " school ", " judges ", " happily ",
                                       " xylophone ", " queueing ", " a-b ", " o'clock "};

// A `.dat` image of an engine that loaded the authored rules.
class RuleImage : public ::testing::Test {
 protected:
  void SetUp() override {
    m_rules = xsctest::authored_rules();
    m_dat = m_dir.file("rules.dat");
    RuleEngine builder(nullptr, m_dat.c_str(), 16 << 20, 1 << 16);
    ASSERT_TRUE(builder.load(m_rules)) << builder.messages();
    for (const char* word : kRoundTripWords) m_expected.push_back(builder.transcribe(word));
    m_root = builder.stad()->handle;
    const RuleTable* table = builder.context()->rules.table;
    m_table = *table;
    ASSERT_EQ(SycStaticDataSave(builder.engine(), m_dat.c_str()), 1);
    std::ifstream in(m_dat, std::ios::binary);
    m_image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The image with 4 bytes at a segment offset replaced, written to a file
  // of its own.
  std::string patched(int32_t offset, int32_t value, const char* name) {
    std::string image = m_image;
    std::memcpy(&image[SYC_STAD_HEADER_SIZE + static_cast<size_t>(offset)], &value, sizeof value);
    return m_dir.write(name, image);
  }

  kvx::test::TempDir m_dir;
  std::string m_rules;
  std::string m_dat;
  std::string m_image;
  std::vector<std::string> m_expected;
  int32_t m_root = 0;
  RuleTable m_table{};
};

// Every list of rules the matcher visits (one left group, or several
// merged) keeps the file's order and gathers the rules in a row with the
// same contexts into runs: each rule's contexts are the run's, what a run
// carries over from the run before it holds, and two runs in a row differ
// unless the first is full.
TEST(AuthoredRules, VisitedRulesComeInRunsOfTheSameContexts) {
  RuleEngine engine;
  ASSERT_TRUE(engine.load(xsctest::authored_rules())) << engine.messages();
  const XscRuleIndex& index = *engine.context()->index;
  const XscRuleAddresses& rules = engine.context()->rules;
  const uint8_t* base = SycStaticDataBase(engine.engine(), XSC_RULES_SEGMENT);
  const auto context = [&](int32_t offset) {
    std::vector<int16_t> numbers;
    for (const auto* c = reinterpret_cast<const int16_t*>(base + offset); *c != 0; ++c) numbers.push_back(*c);
    return numbers;
  };
  const auto numbers = [](const int16_t* c) {
    std::vector<int16_t> out;
    for (; *c != 0; ++c) out.push_back(*c);
    return out;
  };
  const auto spelt = [&](const std::vector<int16_t>& right) {
    std::string letters;
    for (const int16_t k : right) letters += index.grapheme(k);
    return letters;
  };
  std::vector<uint16_t> every_correspondence;
  for (int32_t k = 1; k <= rules.table->correspondence_count; ++k) every_correspondence.push_back(static_cast<uint16_t>(k));
  XscRuleScratch scratch;
  size_t visited_rules = 0;
  size_t visited_runs = 0;
  for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) {
    for (int32_t e = 0; e < rules.table->grapheme_counts[t]; ++e) {
      for (const char next : std::string(" abcdefghijklmnopqrstuvwxyz")) {
        for (const std::vector<uint16_t>& before : {std::vector<uint16_t>{}, every_correspondence}) {
          const std::span<const RuleRun> list = index.rules_at(t, e, static_cast<unsigned char>(next), before, &scratch);
          int32_t last_rule = -1;
          for (size_t i = 0; i < list.size(); ++i) {
            const RuleRun& run = list[i];
            const std::string where = "table " + std::to_string(t) + " entry " + std::to_string(e) + " next '" +
                                      next + "' run " + std::to_string(i) + (before.empty() ? "" : " (merged)");
            ASSERT_GT(run.count, 0) << where;
            for (const IndexedRule& rule : index.rules(run)) {
              ASSERT_GT(rule.rule, last_rule) << where;
              last_rule = rule.rule;
              const TransRule& r = rules.rules[rule.rule];
              ASSERT_EQ(rule.weight, r.weight) << where;
              ASSERT_EQ(numbers(index.left(run)), context(r.left)) << where;
              ASSERT_EQ(numbers(index.right(rule)), context(r.right)) << where;
              ASSERT_EQ(index.letters(run), spelt(context(r.right))) << where;
              ASSERT_EQ(run.no_context, context(r.left).empty() && context(r.right).empty()) << where;
            }
            const RuleRun* previous = i > 0 ? &list[i - 1] : nullptr;
            const std::string letters = index.letters(run);
            const std::string previous_letters = previous != nullptr ? index.letters(*previous) : "";
            size_t shared = 0;
            while (previous != nullptr && shared < previous_letters.size() && letters[shared] == previous_letters[shared]) {
              ++shared;
            }
            if (previous != nullptr && shared == letters.size() && shared == previous_letters.size()) ++shared;  // the NULs
            const bool same_left = previous != nullptr && numbers(index.left(*previous)) == numbers(index.left(run));
            if (before.empty()) {
              ASSERT_EQ(run.shared_letters, shared) << where;
              ASSERT_EQ(run.same_left, same_left) << where;
            } else {
              // Where merged runs meet, the matcher may match again, never carry too much over.
              ASSERT_LE(run.shared_letters, shared) << where;
              ASSERT_TRUE(!run.same_left || same_left) << where;
            }
            if (same_left && letters == previous_letters) {
              ASSERT_EQ(previous->count, UINT8_MAX) << where;
            }
            visited_rules += run.count;
            ++visited_runs;
          }
        }
      }
    }
  }
  EXPECT_LT(visited_runs, visited_rules);
}

TEST_F(RuleImage, GivesTheSameTranscriptions) {
  RuleEngine user(m_dat.c_str(), nullptr, 0, 0);
  ASSERT_TRUE(user.load(m_rules)) << user.messages();
  EXPECT_TRUE(SycStaticDataPreloaded(user.engine()));
  EXPECT_EQ(user.stad()->handle, m_root);
  for (size_t i = 0; i < std::size(kRoundTripWords); ++i) {
    EXPECT_EQ(user.transcribe(kRoundTripWords[i]), m_expected[i]) << kRoundTripWords[i];
  }
}

TEST_F(RuleImage, ADamagedImageFailsTheBinding) {
  const int32_t root = m_root;
  const auto field = [root](const void* field_address, const void* record) {
    return root + static_cast<int32_t>(static_cast<const char*>(field_address) - static_cast<const char*>(record));
  };
  const RuleTable& t = m_table;
  const struct {
    const char* name;
    int32_t offset;
    int32_t value;
    const char* section;
  } damages[] = {
      {"correspondence count beyond the segment", field(&t.correspondence_count, &t), 0x7ffffff0, "Correspondences"},
      {"negative rule count", field(&t.rule_count, &t), -1, "RuleTable"},
      {"rule table not aligned", field(&t.rules, &t), t.rules + 1, "Rules"},
      {"rule table past the segment", field(&t.rules, &t), 0x7ffffff0, "Rules"},
      {"grapheme table at offset 0", field(&t.grapheme_tables[1], &t), 0, "Graphemes"},
      {"grapheme count beyond the segment", field(&t.grapheme_counts[1], &t), 0x10000000, "Graphemes"},
      {"entry correspondence past N_C", t.grapheme_tables[1], 0x7fff, "Graphemes"},
      {"entry rule range past N_R", t.grapheme_tables[1] + 8, t.rule_count + 1, "Graphemes"},
      {"context past the segment", t.rules, 0x7ffffff0, "Rules"},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    RuleEngine user(patched(d.offset, d.value, d.name).c_str(), nullptr, 0, 0);
    EXPECT_FALSE(user.load(m_rules));
    EXPECT_NE(user.messages().find(std::string("thamwick3/transcriber/xscrules (")), std::string::npos);
    EXPECT_NE(user.messages().find(std::string("format error (") + d.section + ")\n"), std::string::npos)
        << user.messages();
    EXPECT_EQ(user.context()->rules.table, nullptr);
  }
}

TEST_F(RuleImage, ARootRecordReachingPastTheImageIsRefused) {
  RuleEngine user(m_dat.c_str(), nullptr, 0, 0);
  ASSERT_TRUE(user.load(m_rules)) << user.messages();
  const auto limit = static_cast<int32_t>(SycStaticDataPreloadedSize(user.engine(), XSC_RULES_SEGMENT));
  XscRuleContext context{};
  EXPECT_EQ(exsc_bind_rules(user.engine(), &context, limit - 8), 0);
  EXPECT_NE(user.messages().find("format error (RuleTable)\n"), std::string::npos) << user.messages();
  EXPECT_EQ(context.rules.table, nullptr);
}

// The converted lexicon's words (made by the set-up), or a skip.
#define REQUIRE_LEXICON()                                                                          \
  const std::string lexicon_source = kvx::test::converted_lexicon_folder() + "/lexicon_source.txt"; \
  if (!std::ifstream(lexicon_source)) {                                                             \
    GTEST_SKIP() << kvx::test::missing_lexicon();                                                   \
  }

TEST(AuthoredRulesOnTheLexicon, EveryWordFindsItsRules) {
  REQUIRE_LEXICON();
  RuleEngine engine;
  ASSERT_TRUE(engine.load(xsctest::authored_rules())) << engine.messages();
  std::ifstream in(lexicon_source);
  size_t count = 0;
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    // Every 25th word keeps the test within seconds under the sanitizers;
    // the bench checks them all.
    if (count++ % 25 != 0) continue;
    engine.spell(line.substr(0, tab));
  }
  EXPECT_GT(count, 100000u);
  EXPECT_EQ(engine.messages().find("can't find rule"), std::string::npos) << engine.messages().substr(0, 2000);
}

// The figure of the first measure on this sample, less a small margin: a
// change of the rules or the matcher that loses accuracy fails here.
constexpr double kPhonemesRightFloor = 0.845;

TEST(AuthoredRulesOnTheLexicon, PhonemesRightOnAFixedSample) {
  REQUIRE_LEXICON();
  const std::vector<xsctest::LexiconWord> sample = xsctest::lexicon_words(lexicon_source, 60);
  ASSERT_GT(sample.size(), 1500u);
  RuleEngine engine;
  ASSERT_TRUE(engine.load(xsctest::authored_rules())) << engine.messages();
  xsctest::Accuracy accuracy;
  for (const auto& w : sample) {
    accuracy.add(w.phonemes, xsctest::phoneme_symbols(engine.transcribe(" " + w.word + " ")));
  }
  std::printf("phonemes right %.4f, words right %.4f over %zu words\n", accuracy.phonemes_right(),
              accuracy.words_correct(), accuracy.words);
  EXPECT_GE(accuracy.phonemes_right(), kPhonemesRightFloor);
}

}  // namespace
