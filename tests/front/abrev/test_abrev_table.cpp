// The abbreviation table: the loader on fixture files (messages, entries
// kept, duplicates) and the expansion of words through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "front/abrev/abrev_expand.h"
#include "front/abrev/abrev_table.h"
#include "tests/global/appl/dict_test_engine.h"

namespace {

std::string fixture(const std::string& name) { return std::string(KVX_TEST_DATA_DIR) + "/" + name; }

struct LoadCase {
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.file; }
  const char* file;
  const char* message;  // a message the loader must give ("" none expected)
  uint32_t count;
  std::vector<std::pair<const char*, const char*>> lookups;  // key, expansion (null: absent)
  std::vector<std::string> units = {};  // the keys found that are marked units ("unit" after a second tab)
};

class AbrevLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(AbrevLoad, ReadsTheEntriesAndReports) {
  const LoadCase& c = GetParam();
  dict_test::Engine engine;
  ASSERT_TRUE(engine.ready());
  int result = 0;
  SycStad* stad = engine.load(abrev_load, fixture(c.file), 0, &result);
  ASSERT_EQ(result, 1) << engine.messages();
  AbrevTable table;
  ASSERT_TRUE(table.bind(SycStaticDataView(engine.get(), SYC_STAD_EXEC, stad), stad->handle));
  EXPECT_EQ(table.count(), c.count);
  if (c.message[0] != '\0') {
    EXPECT_TRUE(engine.said(c.message)) << engine.messages();
  }
  for (const auto& [key, expansion] : c.lookups) {
    const char* found = table.find(key);
    if (expansion == nullptr) {
      EXPECT_EQ(found, nullptr) << key;
    } else {
      ASSERT_NE(found, nullptr) << key;
      EXPECT_STREQ(found, expansion) << key;
      const bool unit = std::find(c.units.begin(), c.units.end(), key) != c.units.end();
      EXPECT_EQ(table.entry(key).unit, unit) << key;
      EXPECT_EQ(table.entry(key).ends_sentence, std::string(key) == "usw.") << key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, AbrevLoad,
    ::testing::Values(
        // km is marked a unit; in no_end.txt other text after its second tab
        // marks nothing.
        LoadCase{"abb_fixture.txt", "", 14,
                 {{"etc.", "et cetera"}, {"etc", nullptr}, {"Mme", "Madame"}, {"k+", "kilo +"},
                  {"km", "kilom\xe8tres"}, {"usw.", "und so weiter"}, {"ignored", nullptr}, {"", nullptr}},
                 {"km"}},
        LoadCase{"no_end.txt", "ABREV: Fichier abreviation " KVX_TEST_DATA_DIR "/no_end.txt format invalide ou vide.\n",
                 2, {{"etc.", "et cetera"}, {"km", "kilometres"}}},
        LoadCase{"bad_line.txt",
                 "ABREV: pas de correspondance pour lonely\n dans le fichier " KVX_TEST_DATA_DIR "/bad_line.txt", 1,
                 {{"abc", "def"}, {"xyz", nullptr}}},
        LoadCase{"empty.txt", "ABREV: Fichier abreviation " KVX_TEST_DATA_DIR "/empty.txt vide.\n", 0,
                 {{"etc.", nullptr}}}));

TEST(AbrevLoadFailure, MissingFileIsReportedAndRefused) {
  dict_test::Engine engine;
  int result = 1;
  dict_test::TempDir dir;
  const std::string path = dir.write("gone.txt", "");
  std::filesystem::remove(path);
  engine.load(abrev_load, path, 0, &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(engine.said("ABREV: Erreur ouverture fichier " + path + "\n")) << engine.messages();
}

// ---------------------------------------------------------------------------
// Expansion.

class Recorder final : public AbrevWriter {
 public:
  void word(std::string_view text) override { m_out += "[" + std::string(text) + "]"; }
  void separator() override { m_out += "|"; }
  const std::string& out() const { return m_out; }

 private:
  std::string m_out;
};

struct ExpandCase {
  friend void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.word << " (depth " << c.depth << ", state " << c.state << ")"; }
  const char* word;
  int depth;
  int32_t state;
  const char* expected;  // "[word]" per word, "|" per separator
  int32_t state_after;
  bool after_number = false;   // the word of the stream before it was a number
  bool sentence_stop = false;  // it ends with an abbreviation whose full stop may end a sentence
};

class AbrevExpand : public ::testing::TestWithParam<ExpandCase> {
 protected:
  static void SetUpTestSuite() {
    s_engine = new dict_test::Engine();
    int result = 0;
    SycStad* stad = s_engine->load(abrev_load, fixture("abb_fixture.txt"), 0, &result);
    s_table = new AbrevTable();
    ASSERT_TRUE(s_table->bind(SycStaticDataView(s_engine->get(), SYC_STAD_EXEC, stad), stad->handle));
  }
  static void TearDownTestSuite() {
    delete s_table;
    delete s_engine;
  }
  static dict_test::Engine* s_engine;
  static AbrevTable* s_table;
};

dict_test::Engine* AbrevExpand::s_engine = nullptr;
AbrevTable* AbrevExpand::s_table = nullptr;

TEST_P(AbrevExpand, WritesTheWordsAndSeparators) {
  const ExpandCase& c = GetParam();
  Recorder out;
  int32_t state = c.state;
  EXPECT_EQ(abrev_expand(*s_table, c.word, c.depth, &state, out, c.after_number), c.sentence_stop) << c.word;
  EXPECT_EQ(out.out(), c.expected) << c.word;
  EXPECT_EQ(state, c.state_after) << c.word;
}

constexpr int kWord = ABREV_DEPTH_WORD;
constexpr int32_t kRead = ABREV_STATE_WORD;
constexpr int32_t kStop = ABREV_STATE_STOP;

INSTANTIATE_TEST_SUITE_P(
    Words, AbrevExpand,
    ::testing::Values(
        // The entry with its full stop, cut at its blanks.
        ExpandCase{"etc.", kWord, kRead, "[et]|[cetera]", kRead},
        // Without the full stop the word is looked up as it is.
        ExpandCase{"etc", kWord, kRead, "[etc]", kRead},
        // A title glued to a name: expansion, separator, the name.
        ExpandCase{"M.Dupont", kWord, kRead, "[Monsieur]|[Dupont]", kRead},
        // A word of separators only, then a separator.
        ExpandCase{"--/-", kWord, kRead, "[--/-]|", kRead},
        // A final "+": the blank before it goes.
        ExpandCase{"k+", kWord, kRead, "[kilo+]", kRead},
        // Of two equal abbreviations the first of the file wins.
        ExpandCase{"Mme", kWord, kRead, "[Madame]", kRead},
        // The longest run of sub-words wins over its parts.
        ExpandCase{"av.J.-C.", kWord, kRead, "[avant]|[J.-C.]", kRead},
        // A prefix nothing expands, then the entry.
        ExpandCase{"voir.etc.", kWord, kRead, "[voir.]|[et]|[cetera]", kRead},
        // The suffix after an entry found without its full stop.
        ExpandCase{"N.Y.,", kWord, kRead, "[New]|[York]|[,]|", kRead},
        // A lone full stop joined to the word: the entry takes it, as one word.
        ExpandCase{"etc.", kWord, kStop, "[et cetera]", kStop},
        // ... an expansion ending with a full stop gives it back.
        ExpandCase{"fin.", kWord, kStop, "[la fin]", ABREV_STATE_NONE},
        // ... a word the table does not know gives it back too.
        ExpandCase{"Dupont.", kWord, kStop, "[Dupont]", ABREV_STATE_NONE},
        // A prefix is written whole, followed by a separator.
        ExpandCase{"etc.", ABREV_DEPTH_PREFIX, kRead, "[et]|[cetera]|", kRead},
        // A unit of measure is expanded where no number comes before it ...
        ExpandCase{"km", kWord, kRead, "[kilom\xe8tres]", kRead},
        ExpandCase{"km/h", kWord, kRead, "[kilom\xe8tres]|[/h]", kRead},
        // ... and left whole, with what follows it, after a number.
        ExpandCase{"km", kWord, kRead, "[km]", kRead, true},
        ExpandCase{"km/h", kWord, kRead, "[km/h]", kRead, true},
        ExpandCase{"km,", kWord, kRead, "[km,]", kRead, true},
        // ... a lone full stop joined to it goes back to the stream.
        ExpandCase{"km.", kWord, kStop, "[km]", ABREV_STATE_NONE, true},
        // Other abbreviations after a number are expanded, and so is a unit
        // that does not begin the word.
        ExpandCase{"Dr", kWord, kRead, "[Docteur]", kRead, true},
        ExpandCase{"etc.km", kWord, kRead, "[et]|[cetera]|[kilom\xe8tres]", kRead, true},
        // Only a word of the stream follows a number.
        ExpandCase{"km", ABREV_DEPTH_PREFIX, kRead, "[kilom\xe8tres]|", kRead, true},
        // An abbreviation whose full stop may end a sentence says so when it
        // ends the word with its full stop, also with a prefix or a lone full
        // stop joined to it ...
        ExpandCase{"usw.", kWord, kRead, "[und]|[so]|[weiter]", kRead, false, true},
        ExpandCase{"voir.usw.", kWord, kRead, "[voir.]|[und]|[so]|[weiter]", kRead, false, true},
        ExpandCase{"usw.", kWord, kStop, "[und so weiter]", kStop, false, true},
        // ... but not before a suffix, as a prefix, or for another entry.
        ExpandCase{"usw.,", kWord, kRead, "[und]|[so]|[weiter]|[,]|", kRead},
        ExpandCase{"usw.", ABREV_DEPTH_PREFIX, kRead, "[und]|[so]|[weiter]|", kRead},
        ExpandCase{"usw.Mme", kWord, kRead, "[und]|[so]|[weiter]|[Madame]", kRead}));

// The words a unit may follow.
TEST(AbrevNumber, DigitsWithFullStopsOrCommasBetween) {
  for (const char* number : {"30", "3,5", "1.000", "1.000,25", "-4", "+12", "0"}) {
    EXPECT_TRUE(abrev_is_number(number)) << number;
  }
  for (const char* other : {"", "30.", ",5", "3a", "km", "-", ".", "4-", "30km", "1/2"}) {
    EXPECT_FALSE(abrev_is_number(other)) << other;
  }
}

}  // namespace
