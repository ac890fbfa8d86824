// Context scoring of ambiguous words on hand-built sentences: each case
// sets the words, their punctuation and analyses, scores one word and
// compares the scores of its analyses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/volgrin/volgrin_lexicon_fixture.h"
#include "volgrin/volgrin_analysis.h"

namespace {

using namespace volgrin_test;

// An analysis by part of speech, form and gender.
struct Ana {
  int pos;
  int form;
  int gram = 0;
};

struct Word {
  std::string text;  // UTF-8
  std::vector<Ana> analyses;
  std::string punct = " ";
};

class VolgrinScore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_channel.ok()) << m_channel.log(); }

  // The scores of the analyses of word w after scoring it.
  std::vector<int> Score(const std::vector<Word>& words, int w) {
    Canal* canal = m_channel.canal();
    std::vector<std::string> texts;
    for (const Word& word : words) texts.push_back(word.text);
    m_channel.SetWords(texts);
    for (size_t i = 0; i < words.size(); ++i) {
      VolgrinWordInfo& info = canal->WordInfo[i + 1];
      info.NbAna = static_cast<uint8_t>(words[i].analyses.size());
      for (size_t a = 0; a < words[i].analyses.size(); ++a) {
        info.Ana[a + 1] = VolgrinAnalysis{};
        info.Ana[a + 1].Pos = static_cast<uint8_t>(words[i].analyses[a].pos);
        info.Ana[a + 1].Form = static_cast<uint8_t>(words[i].analyses[a].form);
        info.Ana[a + 1].Gram = static_cast<uint8_t>(words[i].analyses[a].gram);
      }
      std::strcpy(info.Punct, words[i].punct.c_str());
    }
    volgrin_score_word(canal, w);
    std::vector<int> scores;
    const VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(w)];
    for (int a = 1; a <= info.NbAna; ++a) scores.push_back(info.Ana[a].Score);
    return scores;
  }

  LexiconChannel m_channel;
};

using Scores = std::vector<int>;

TEST_F(VolgrinScore, TheEdgesOfTheSentence) {
  // Word 1: the gerund gets +1; a participle neither +50 nor -1.
  EXPECT_EQ(Score({{"\u0447\u0438\u0442\u0430\u044F", {{6, 73}, {7, 20}}}, {"\u043A\u043D\u0438\u0433\u0443", {{1, 5}}}}, 1), (Scores{1, 0}));
  // The last word: a comparative +1; quantifier rules 1 and 3 do nothing.
  EXPECT_EQ(Score({{"\u043E\u043D", {{1, 1, 1}}}, {"\u043D\u043E\u0432\u0435\u0435", {{5, 50}, {0, 87}}}}, 2), (Scores{1, 0}));
}

TEST_F(VolgrinScore, SubjectPronounBeforeAVerb) {
  EXPECT_EQ(Score({{"\u044F", {{1, 1, 7}}}, {"\u0447\u0438\u0442\u0430\u044E", {{6, 61}, {6, 66}}}}, 2), (Scores{40, 0}))
      << "+50 for the pronoun, -10 for the nominative before it";
}

TEST_F(VolgrinScore, QuantifierBeforeANominative) {
  EXPECT_EQ(Score({{"\u0434\u0432\u043E\u0438\u043C\u0438", {{0, 87}}}, {"\u0434\u043E\u043C\u0430", {{0, 82}}}}, 1), (Scores{-100}));
}

TEST_F(VolgrinScore, ComparativeBeforeCommaAndThan) {
  EXPECT_EQ(Score({{"\u043D\u043E\u0432\u0435\u0435", {{5, 50}}, ","}, {"\u0447\u0435\u043C", {}}}, 1), (Scores{100}));
  EXPECT_EQ(Score({{"\u043D\u043E\u0432\u0435\u0435", {{5, 50}}}, {"\u0447\u0435\u043C", {}}}, 1), (Scores{0})) << "no comma";
  EXPECT_EQ(Score({{"\u043D\u043E\u0432\u0435\u0435", {{5, 50}}, ","}, {"\u0447\u0435\u043C-\u0442\u043E", {}}}, 1), (Scores{0}));
  EXPECT_EQ(Score({{"\u043D\u043E\u0432\u0435\u0435", {{5, 50}}}, {"\u0441\u0442\u043E\u043B\u0430", {{1, 2}, {1, 3}}}}, 1), (Scores{40}));
}

TEST_F(VolgrinScore, NounAfterAPreposition) {
  // v + X + noun: the prepositional noun gets +50 unless the word between
  // has a noun analysis that the preposition also governs.
  EXPECT_EQ(Score({{"\u0432", {}}, {"\u044D\u0442\u043E\u043C", {{3, 26}}}, {"\u0433\u043E\u0440\u043E\u0434\u0435", {{1, 5}}}}, 3), (Scores{50}));
  EXPECT_EQ(Score({{"\u0432", {}}, {"\u0434\u043E\u043C\u0435", {{1, 8}}}, {"\u0433\u043E\u0440\u043E\u0434\u0435", {{1, 5}}}}, 3), (Scores{0}));
  EXPECT_EQ(Score({{"\u0432", {}}, {"\u0434\u043E\u043C\u0435", {{1, 2}}}, {"\u0433\u043E\u0440\u043E\u0434\u0435", {{1, 5}}}}, 3), (Scores{50}));
}

TEST_F(VolgrinScore, ACommaEndsTheBlankChains) {
  // A conflicting verb form right after the verb costs 50; after a comma
  // nothing.
  EXPECT_EQ(Score({{"\u0447\u0438\u0442\u0430\u044E", {{6, 61}}}, {"\u0447\u0438\u0442\u0430\u0435\u0448\u044C", {{6, 62}}}}, 1), (Scores{-50}));
  EXPECT_EQ(Score({{"\u0447\u0438\u0442\u0430\u044E", {{6, 61}}, ","}, {"\u0447\u0438\u0442\u0430\u0435\u0448\u044C", {{6, 62}}}}, 1), (Scores{0}));
}

TEST_F(VolgrinScore, OtherPartsOfSpeech) {
  EXPECT_EQ(Score({{"\u043E\u0445", {{8, 0}, {9, 0}, {11, 0}}}}, 1), (Scores{1, 50, 100}));
  // An adverb before an adjective: +100.
  EXPECT_EQ(Score({{"\u043E\u0447\u0435\u043D\u044C", {{10, 0}}}, {"\u043D\u043E\u0432\u044B\u0439", {{3, 20}}}}, 1), (Scores{100}));
  // An adjective before an agreeing noun: +20; a participle after a comma
  // +50 more.
  EXPECT_EQ(Score({{"\u043D\u043E\u0432\u044B\u0439", {{3, 20}}}, {"\u0441\u0442\u043E\u043B", {{1, 1}}}}, 1), (Scores{20}));
  EXPECT_EQ(Score({{"\u0441\u0442\u043E\u043B", {{1, 1}}, ","}, {"\u0447\u0438\u0442\u0430\u044E\u0449\u0438\u0439", {{7, 20}}}, {"\u0441\u0442\u043E\u043B", {{1, 1}}}}, 2), (Scores{70}));
  // A nominative noun and the short form after it that agrees (+4).
  EXPECT_EQ(Score({{"\u043C\u0430\u043C\u0430", {{1, 1, 5}, {1, 2, 5}}}, {"\u0445\u043E\u0440\u043E\u0448\u0430", {{4, 47}}}}, 1), (Scores{4, 0}));
}

}  // namespace
