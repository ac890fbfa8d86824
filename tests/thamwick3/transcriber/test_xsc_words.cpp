// Word transcription on the test lexicon and the authored rules: lexicon
// words by tag and dialect, clitic endings, hyphenated parts, the rules for
// the rest, and bounded output areas.
#include <algorithm>

#include "tests/thamwick3/transcriber/transcriber_fixture.h"

namespace {

using xsctest::WordTranscriber;

class WordTranscription : public xsctest::TranscriberData {
 protected:
  void SetUp() override { ASSERT_TRUE(words.ready()) << words.messages(); }
  WordTranscriber words{data_dir()};
};

struct WordCase {
  const char* word;
  const char* tag;
  int dialect;
  const char* expected;  // null: the rules' transcription of rules_token
  const char* rules_token;
};

constexpr int kGB = LEXICON_BRITISH;
constexpr int kUS = LEXICON_AMERICAN;

TEST_F(WordTranscription, LexiconCliticsCompoundsAndRules) {
  const WordCase cases[] = {
      {"dog", "NN", kGB, "d o g *", nullptr},
      {"The", "DT", kGB, "dh @", nullptr},                 // looked up lower-cased
      {"dog's", "NN", kGB, "d o g * s", nullptr},          // stem and clitic
      {"can't", "MD", kGB, "k aa n t *", nullptr},         // found whole
      {"CAN'T", "MD", kGB, "k aa n t *", nullptr},
      {"isn't", "VBZ", kGB, "i z * . n t", nullptr},       // stripped: the whole word is absent
      {"'s", "POS", kGB, nullptr, "'s"},                    // too short to strip
      {"glorp", "NN", kGB, nullptr, "glorp"},              // unknown
      {"Glorp's", "NN", kGB, nullptr, "Glorp's"},          // unknown stem: the rules, as received
      {"sister-in-law", "NN", kGB, "s i * . s t @ | i n * | l oo *", nullptr},
      {"blue-", "JJ", kGB, "b l uu *", nullptr},           // trailing separators dropped
      {"blue--bird", "NN", kGB, "b l uu * + b @@ d *", nullptr},  // a run of separators is one
      {"-dog", "NN", kGB, "d o g *", nullptr},
      {"tomato", "NN", kUS, "t @ . m ei * . t ou", nullptr},  // American: the second
      {"tomato", "NN", kGB, "t @ . m aa * . t ou", nullptr},  // British: the first
      {"read", "VBD", kGB, "r e d *", nullptr},            // homograph by tag
      {"read", "VB", kUS, "r ii d *", nullptr},
      {"--", "NN", kGB, "", nullptr},                       // no part at all
  };
  for (const WordCase& c : cases) {
    const std::string expected = c.expected != nullptr ? c.expected : words.rules(c.rules_token, c.tag, c.dialect);
    if (c.expected == nullptr) {
      ASSERT_NE(expected, "") << c.word;
    }
    EXPECT_EQ(words.word(c.word, c.tag, c.dialect), expected) << c.word << " " << c.tag << " " << c.dialect;
  }
}

// Each clitic on a word the lexicon lacks whose stem it has.
TEST_F(WordTranscription, EveryCliticAfterItsStem) {
  const struct {
    const char* word;
    const char* expected;
  } cases[] = {
      {"dog's", "d o g * s"},        {"he'd", "h ii * d"},        {"I'm", "ai * m"},
      {"they're", "dh ei * r"},      {"get'em", "g e t * . m"},   {"she'll", "sh ii * . l"},
      {"we've", "w ii * . @ v"},     {"get'im", "g e t * . i m"}, {"isn't", "i z * . n t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(words.dictionary(c.word, "NN"), c.expected) << c.word;
    EXPECT_EQ(words.word(c.word, "NN"), c.expected) << c.word;
  }
  // The two-character endings need three characters, the others four.
  EXPECT_EQ(words.dictionary("'s"), "(null)");
  EXPECT_EQ(words.dictionary("i'd"), "ai * d");
  EXPECT_EQ(words.dictionary("'ll"), "(null)");
  // A word neither whole nor by its stem in the lexicon.
  EXPECT_EQ(words.dictionary("glorp's"), "(null)");
  EXPECT_EQ(words.dictionary("glorp"), "(null)");
}

// Parts the lexicon lacks go to the rules as one run, separators included,
// joined to the lexicon's parts by " + " (or " " after a "+").
TEST_F(WordTranscription, UnknownPartsGoToTheRulesAsRuns) {
  auto joined = [this](const std::string& run) {
    const std::string text = words.rules(run, "NN");
    return text + (!text.empty() && text.back() == '+' ? " " : " + ");
  };
  auto marked = [](std::string text) {
    if (std::count(text.begin(), text.end(), '+') >= 2) std::replace(text.begin(), text.end(), '+', '|');
    return text;
  };
  EXPECT_EQ(words.word("glorp-dog", "NN"), marked(joined("glorp-") + "d o g *"));
  EXPECT_EQ(words.word("glorp-zib-dog", "NN"), marked(joined("glorp-zib-") + "d o g *"));
  EXPECT_EQ(words.word("dog-glorp", "NN"), marked("d o g * + " + words.rules("glorp", "NN")));
  EXPECT_EQ(words.word("dog-glorp-zib", "NN"), marked("d o g * + " + words.rules("glorp-zib", "NN")));
}

// Every output area, however small, receives a NUL-terminated text inside
// it; a cut text ends at the area's end.
TEST_F(WordTranscription, OutputStaysInsideSmallAreas) {
  const char* const samples[] = {"sister-in-law", "we've", "glorp-dog", "dog-glorp", "tomato", "nation's"};
  for (const char* w : samples) {
    const std::string whole = words.word(w, "NN");
    for (size_t size = 1; size <= whole.size() + 2; ++size) {
      bool cut = false;
      const std::string got = words.run(
          [&](char* out, char* end) {
            return transcribe_word(words.engine(), words.task(), w, nullptr, "NN", kGB, false, out, end);
          },
          size, &cut);
      EXPECT_LE(got.size(), size - 1) << w << " " << size;
      if (size - 1 < whole.size()) {
        EXPECT_TRUE(cut) << w << " " << size;
      }
    }
  }
}

TEST_F(WordTranscription, VerboseTracesWhereTheTextCameFrom) {
  words.run([&](char* out, char* end) {
    return transcribe_word(words.engine(), words.task(), "dog", nullptr, "NN", kGB, true, out, end);
  });
  words.run([&](char* out, char* end) {
    return transcribe_word(words.engine(), words.task(), "glorp-dog", nullptr, "NN", kGB, true, out, end);
  });
  const std::string log = words.messages();
  EXPECT_NE(log.find("Dictionary dog d o g *"), std::string::npos) << log;
  EXPECT_NE(log.find("NRL rules glorp-dog "), std::string::npos) << log;
}

}  // namespace
