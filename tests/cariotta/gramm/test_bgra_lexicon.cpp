// The grammatical lexicon: the build step refuses a bad source row, the
// built file loads, and every word of the closed classes in the source gets
// its bits through lexico_lookup.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cariotta/gramm/bgra.h"
#include "cariotta/gramm/bgra_spelling.h"
#include "cariotta/gramm/lexbuild/bgra_lexsource.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/test_engine.h"

namespace {

// A file that cannot be opened gives an empty string here and no error; in the lexicon test the
// count of checked words then stays at 0 and fails.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BgraLexsource, ABadRowFailsTheCheck) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Duplicates are judged on the lower-case key, and the later line is the one reported. The euro
  // sign has the Windows-1252 byte 0x80, a control position in ISO 8859-1, so its row expects the
  // control-character message; U+0101 is in neither set.
  const Case cases[] = {
      {"casa,noun\ncasa,verb\n", "line 2: key \"casa\" given twice"},
      {"Casa,noun\ncasa,verb\n", "line 2: key \"casa\" given twice"},
      {"casa,nome\n", "line 1: unknown category \"nome\""},
      {"casa\n", "line 1: no category list"},
      {",noun\n", "line 1: empty word"},
      {"casa,\n", "line 1: empty category list"},
      {"ca sa,noun\n", "line 1: a blank or control character in the word"},
      {"\xE2\x82\xAC,noun\n", "line 1: a blank or control character in the word"},
      {"casa\xC4\x81,noun\n", "line 1: a character outside ISO 8859-1"},
      {"# nothing\n", "no entry"},
  };
  for (const Case& c : cases) {
    std::string out;
    std::string error;
    EXPECT_FALSE(bgra_build_lexicon_text(c.source, &out, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
  std::string out;
  std::string error;
  std::string long_word;
  // With a blank and the digit 1 after the key the record has 64 characters, one over the limit.
  for (int i = 0; i < 31; ++i) long_word += "\xC3\xA3";  // a key of 62 characters
  EXPECT_FALSE(bgra_build_lexicon_text(long_word + ",noun\n", &out, &error));
  EXPECT_EQ(error, "line 1: line longer than 63 bytes");
}

TEST(BgraLexsource, RecordsAreSortedPaddedAndTransliterated) {
  std::string out;
  std::string error;
  ASSERT_TRUE(bgra_build_lexicon_text("# c\n\xC3\x89,verb\nn\xC3\xA3o,adverb\nde,preposition\nab,noun|contraction\n",
                                      &out, &error))
      << error;
  // Records are padded to one width, here the 7 characters of "ab 1025" and "na~o 64". 1025 is
  // contraction (1024) plus noun (1).
  EXPECT_EQ(out, "ab 1025\nde 256 \ne' 2   \nna~o 64\n");
}

class BgraLexiconFile : public kvx::test::EngineDataTest {};

TEST_F(BgraLexiconFile, TheBuiltFileLoadsAndGivesEveryClosedClassWordItsBits) {
  SycStad* stad = SycGetStad(engine_.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, BGRA_LEXICON, nullptr);
  ASSERT_NE(stad, nullptr);
  ASSERT_NE(SycLoadStad(bgra_load_lexicon, engine_.get(), SYC_STAD_EXEC, stad, 0), 0) << engine_.messages();
  BgraLexicon lexicon;
  ASSERT_TRUE(bgra_lexicon_view(engine_.get(), stad, &lexicon));
  EXPECT_GT(lexicon.count, 2500);

  // The closed classes: every category but noun, verb and adjective.
  std::istringstream source(read_text(BGRA_SOURCE));
  int checked = 0;
  for (std::string line; std::getline(source, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.find(',');
    const size_t second = line.find(',', comma + 1);
    // Without a third field second is npos; the count is then larger than the rest of the line,
    // and substr stops at its end.
    const std::string names = line.substr(comma + 1, second - comma - 1);
    int32_t bits = 0;
    // For "noun|contraction" the cuts are at 4 and 16; at then becomes 17, past the size, and the
    // loop ends.
    for (size_t at = 0; at <= names.size();) {
      const size_t bar = std::min(names.find('|', at), names.size());
      bits |= bgra_category_bit(names.substr(at, bar - at));
      at = bar + 1;
    }
    // One closed-class bit is enough to keep a row: 1025 leaves 1024 and is checked, 5 leaves 0
    // and is skipped.
    if ((bits & ~(BGRA_NOUN | BGRA_VERB | BGRA_ADJECTIVE)) == 0) continue;
    std::string word;
    ASSERT_TRUE(ucs_utf8_to_cp1252(line.substr(0, comma), &word));
    // Lowering must come first, because transliteration keeps the case: a capital E with acute
    // would give "E'" and miss the key "e'".
    bgra_lower(word.data());
    char key[BGRA_KEY_SIZE];
    bgra_transliterate(word.c_str(), key, sizeof key);
    EXPECT_EQ(lexico_lookup(lexicon, key), bits) << line;
    ++checked;
  }
  // Guards against a loop that skips its rows and so passes without a single lookup.
  EXPECT_GT(checked, 300);
  EXPECT_EQ(lexico_lookup(lexicon, "zzzz"), 0);
  EXPECT_EQ(lexico_lookup(lexicon, ""), 0);
  SycUnloadStad(engine_.get(), 1, bgra_unload_lexicon, SYC_STAD_EXEC, stad);
}

}  // namespace
