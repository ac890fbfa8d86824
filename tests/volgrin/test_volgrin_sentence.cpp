// The sentence driver's own steps on a small lexicon: the words and
// punctuation of the sentence text with the marks of kept items, hyphens
// and dashes settled, manual stress recorded and restored, capitals
// spelled out, the punctuation prepared, and the default stress.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/volgrin/volgrin_lexicon_fixture.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stages.h"

namespace {

using namespace volgrin_test;

std::string Lexicon() {
  return TestLexicon() + "\u043A\u043E<\u0435 inv\n\u043A\u0430\u043A inv\n\u043F\u0430<\u043F noun 4 101 1 4\n";
}

class VolgrinSentence : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_channel.ok()) << m_channel.log(); }
  Canal* canal() { return m_channel.canal(); }
  // Steps 1 to 9 on the text (UTF-8) ended by end.
  void Prepare(const std::string& text, const char* end = ".") {
    const std::string t = cp866(text);
    std::strncpy(canal()->SentText, t.c_str(), VOLGRIN_SENT_TEXT - 1);
    canal()->SentLen = static_cast<int32_t>(t.size());
    std::strcpy(canal()->SentEnd, end);
    volgrin_collect_words(canal());
    volgrin_settle_words(canal());
    volgrin_manual_stress(canal());
    volgrin_analyse_words(canal());
    volgrin_prepare_words(canal());
  }
  std::vector<std::string> Words() {
    std::vector<std::string> out;
    for (int w = 1; w <= canal()->WordCount; ++w) out.push_back(m_channel.Word(w));
    return out;
  }
  std::string Punct(int w) { return utf8_of_866(canal()->WordInfo[w].Punct); }
  int Marks(int w) { return canal()->WordInfo[w].Marks; }
  LexiconChannel m_channel{Lexicon()};
};

TEST_F(VolgrinSentence, WordsPunctuationAndMarks) {
  Prepare("  , ; ");
  EXPECT_EQ(canal()->WordCount, 0);
  Prepare("&&\u0441\u043B\u043E\u0432\u043E");
  EXPECT_EQ(Marks(0), 2);
  EXPECT_EQ(Marks(1), 0);
  Prepare("\u043C\u0430\u043C\u0430 &&\u0441\u043B\u043E\u0432\u043E");
  ASSERT_EQ(canal()->WordCount, 2);
  EXPECT_EQ(Marks(2), 2);
  Prepare("\u0441\u0442\u043E\u043B, \u0441\u0442\u043E\u043B", "?!");
  EXPECT_EQ(Punct(1), ",");
  EXPECT_EQ(Punct(2), "?!");
  EXPECT_STREQ(canal()->SentEnd, "?!");
  Prepare("\u0441\u0442\u043E\u043B", "...\"");
  EXPECT_STREQ(canal()->SentEnd, "...") << "only . ; ? ! stay";
}

TEST_F(VolgrinSentence, HyphensAndDashes) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
    const char* first_punct;
  };
  const Case cases[] = {
      {"\u043A\u043E\u0435-\u043A\u0430\u043A", {"\u043A\u043E<\u0435", "\u043A\u0430\u043A"}, "-"},
      {"5-\u0439", {"5", "\u0439"}, "-"},
      {"\u043C\u0430\u043C\u0430 - \u043F\u0430\u043F\u0430", {"\u043C\u0430<\u043C\u0430", "\u043F\u0430<\u043F\u0430"}, "_"},
      {"\u0441\u0442\u043E\u043B-\u043E\u0445", {"\u0441\u0442\u043E<\u043B", "\u043E\u0445"}, "-"},
      {"\u0441\u0442\u043E-\u043B\u043E", {"\u0441\u0442\u043E<-\u043B\u043E"}, "."},
  };
  for (const Case& c : cases) {
    Prepare(c.text);
    std::vector<std::string> got = Words();
    // The choice marks the known words; the sentence stops before it here.
    volgrin_choose(canal());
    got = Words();
    EXPECT_EQ(got, c.words) << c.text;
    EXPECT_EQ(Punct(1), c.first_punct) << c.text;
  }
}

TEST_F(VolgrinSentence, CapitalsAndManualStress) {
  struct Case {
    const char* text;
    const char* word;
  };
  const Case cases[] = {
      {"\u0421\u0421\u0421\u0420", "\u044D>\u0441\u044D>\u0441\u044D>\u0441-\u044D<\u0440"},
      {"\u043C\u043E<\u043B\u043E\u043A\u043E", "\u043C\u043E<\u043B\u043E\u043A\u043E"},    // not analysed: the mark comes back where it was written
      {"\u041C\u041E<\u041B\u041E\u041A\u041E", "\u043C\u043E<\u043B\u043E\u043A\u043E"},    // lower-cased
      {"\u043E<\u0442\u0451\u043A", "\u043E<\u0442\u0451<\u043A"},       // yo back in place, with its stress
      {"\u0448\u0443\u0440\u0448\u0430\u043B\u043E", "\u0448\u0443\u0440\u0448\u0430<\u043B\u043E"},   // unknown: the middle vowel
      {"\u0435\u0449\u0451", "\u0435\u0449\u0435"},            // known: the choice writes its stress later
  };
  for (const Case& c : cases) {
    Prepare(c.text);
    EXPECT_EQ(m_channel.Word(1), c.word) << c.text;
  }
}

TEST_F(VolgrinSentence, MoreThanEightyWordsKeepTheFirstEighty) {
  std::string text;
  for (int i = 0; i < 82; ++i) text += "\u0430 ";
  Prepare(text);
  EXPECT_EQ(canal()->WordCount, 80);
  EXPECT_NE(m_channel.log().find("Too long Sentence"), std::string::npos) << m_channel.log();
}

TEST_F(VolgrinSentence, DefaultStressOfAPhraseWithoutStress) {
  m_channel.SetWords({"\u0438", "\u0432", "\u0441\u0442\u043E\u043B", "\u0441"});
  m_channel.SetPause(2, "//");
  volgrin_default_stress(canal());
  EXPECT_EQ(Words(), (std::vector<std::string>{"\u0438>", "\u0432", "\u0441\u0442\u043E>\u043B", "\u0441"}));
  m_channel.SetWords({"\u0432", "\u0441"});
  volgrin_default_stress(canal());
  EXPECT_EQ(Words(), (std::vector<std::string>{"\u0432", "\u0441>"})) << "no vowel: appended to the last word";
  m_channel.SetWords({"\u0438", "\u0441\u0442\u043E<\u043B"});
  volgrin_default_stress(canal());
  EXPECT_EQ(Words(), (std::vector<std::string>{"\u0438", "\u0441\u0442\u043E<\u043B"}));
}

}  // namespace
