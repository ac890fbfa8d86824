// Numbers read out as words on the project's words for numbers, with the
// nouns' analyses set by hand: agreement in case and gender (the
// accusative of один too), the prepositions, the scale words, empty
// groups, years read as ordinals, the slots of the reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/volgrin/volgrin_lexicon_fixture.h"
#include "volgrin/volgrin_stages.h"

namespace {

using namespace volgrin_test;

struct Noun {
  int word;  // 0: none
  int pos;
  int form;
  int gram;
};

class VolgrinNumbers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_channel.ok()) << m_channel.log(); }
  std::string Read(const std::vector<std::string>& words, Noun noun = {}, const char* punct = nullptr) {
    m_channel.SetWords(words);
    Canal* c = m_channel.canal();
    std::fill(c->WordLink.begin(), c->WordLink.end(), ' ');
    if (noun.word != 0) {
      VolgrinWordInfo& info = c->WordInfo[noun.word];
      info.NbAna = 1;
      info.Ana[1].Pos = static_cast<uint8_t>(noun.pos);
      info.Ana[1].Form = static_cast<uint8_t>(noun.form);
      info.Ana[1].Gram = static_cast<uint8_t>(noun.gram);
    }
    if (punct != nullptr) std::strcpy(c->WordInfo[1].Punct, punct);
    volgrin_read_numbers(c);
    std::string out;
    for (int w = 1; w <= c->WordCount; ++w) out += (w == 1 ? "" : " ") + m_channel.Word(w);
    return out;
  }
  LexiconChannel m_channel;
};

TEST_F(VolgrinNumbers, ReadingsAgreeWithTheirNounOrPreposition) {
  struct Case {
    std::vector<std::string> words;
    Noun noun;
    const char* reading;
  };
  const Case cases[] = {
      {{"21", "\u043A\u043D\u0438\u0433\u0430"}, {2, 1, 1, 2}, "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u043D\u0430< \u043A\u043D\u0438\u0433\u0430"},
      {{"2", "\u043A\u043D\u0438\u0433\u0438"}, {2, 1, 2, 2}, "\u0434\u0432\u0435< \u043A\u043D\u0438\u0433\u0438"},
      {{"21", "\u0441\u0442\u043E\u043B"}, {2, 1, 1, 1}, "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u0438<\u043D \u0441\u0442\u043E\u043B"},
      {{"5", "\u043A\u043D\u0438\u0433"}, {2, 2, 10, 2}, "\u043F\u044F<\u0442\u044C \u043A\u043D\u0438\u0433"},
      {{"5"}, {}, "\u043F\u044F<\u0442\u044C"},
      {{"\u043A", "5"}, {}, "\u043A \u043F\u044F\u0442\u0438<"},
      {{"\u0431\u0435\u0437", "3"}, {}, "\u0431\u0435\u0437 \u0442\u0440\u0451<\u0445"},
      {{"1000000"}, {}, "\u043E\u0434\u0438<\u043D \u043C\u0438\u043B\u043B\u0438\u043E<\u043D"},
      {{"2000"}, {}, "\u0434\u0432\u0435< \u0442\u044B<\u0441\u044F\u0447\u0438"},  // thousands are feminine
      {{"2"}, {}, "\u0434\u0432\u0430<"},
      {{"12"}, {}, "\u0434\u0432\u0435\u043D\u0430<\u0434\u0446\u0430\u0442\u044C"},
      {{"105"}, {}, "\u0441\u0442\u043E< \u043F\u044F<\u0442\u044C"},
      {{"21", "\u043A\u043D\u0438\u0433\u0443"}, {2, 1, 5, 2}, "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u043D\u0443< \u043A\u043D\u0438\u0433\u0443"},  // the accusative of один, feminine
      {{"21", "\u0441\u0442\u043E\u043B"}, {2, 1, 5, 1}, "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u0438<\u043D \u0441\u0442\u043E\u043B"},  // masculine inanimate
      {{"21", "\u043E\u043A\u043D\u043E"}, {2, 1, 5, 3}, "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u043D\u043E< \u043E\u043A\u043D\u043E"},  // neuter
      {{"21", "\u043C\u0430\u043B\u044C\u0447\u0438\u043A\u0430"}, {2, 1, 5, 4}, "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u043D\u043E\u0433\u043E< \u043C\u0430\u043B\u044C\u0447\u0438\u043A\u0430"},  // animate
      {{"1001", "\u043A\u043D\u0438\u0433\u0443"}, {2, 1, 5, 2}, "\u043E\u0434\u043D\u0443< \u0442\u044B<\u0441\u044F\u0447\u0443 \u043E\u0434\u043D\u0443< \u043A\u043D\u0438\u0433\u0443"},
      {{"21001", "\u043A\u043D\u0438\u0433\u0443"}, {2, 1, 5, 2}, "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u043D\u0443< \u0442\u044B<\u0441\u044F\u0447\u0443 \u043E\u0434\u043D\u0443< \u043A\u043D\u0438\u0433\u0443"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.words, c.noun), c.reading) << c.words[0] << " " << c.reading;
}

TEST_F(VolgrinNumbers, AnAnimateNounInTheNominativeTakesOdin) {
  // студент is both the nominative and, by its ending, the accusative of an
  // animate noun, whose accusative is really студента.
  m_channel.SetWords({"21", "\u0441\u0442\u0443\u0434\u0435\u043D\u0442"});
  Canal* c = m_channel.canal();
  VolgrinWordInfo& info = c->WordInfo[2];
  info.NbAna = 2;
  info.Ana[1] = {};
  info.Ana[1].Pos = 1;
  info.Ana[1].Form = 1;
  info.Ana[1].Gram = 4;
  info.Ana[2] = info.Ana[1];
  info.Ana[2].Form = 5;
  volgrin_read_numbers(c);
  EXPECT_EQ(m_channel.Word(2), "\u043E\u0434\u0438<\u043D");
}

// A year before a form of год, or before the abbreviation г (which becomes
// the form its preposition asks for), is an ordinal; a count is not.
TEST_F(VolgrinNumbers, YearsAreOrdinals) {
  struct Case {
    std::vector<std::string> words;
    const char* reading;
  };
  const Case cases[] = {
      {{"\u0432", "1961", "\u0433\u043E\u0434\u0443"}, "\u0432 \u0442\u044B<\u0441\u044F\u0447\u0430 \u0434\u0435\u0432\u044F\u0442\u044C\u0441\u043E<\u0442 \u0448\u0435\u0441\u0442\u044C\u0434\u0435\u0441\u044F<\u0442 \u043F\u0435<\u0440\u0432\u043E\u043C \u0433\u043E\u0434\u0443"},
      {{"\u043A", "2000", "\u0433\u043E\u0434\u0443"}, "\u043A \u0434\u0432\u0443\u0445\u0442\u044B<\u0441\u044F\u0447\u043D\u043E\u043C\u0443 \u0433\u043E\u0434\u0443"},
      {{"1992", "\u0433\u043E\u0434\u0430"}, "\u0442\u044B<\u0441\u044F\u0447\u0430 \u0434\u0435\u0432\u044F\u0442\u044C\u0441\u043E<\u0442 \u0434\u0435\u0432\u044F\u043D\u043E<\u0441\u0442\u043E \u0432\u0442\u043E\u0440\u043E<\u0433\u043E \u0433\u043E\u0434\u0430"},
      {{"1900", "\u0433\u043E\u0434"}, "\u0442\u044B<\u0441\u044F\u0447\u0430 \u0434\u0435\u0432\u044F\u0442\u0438\u0441\u043E<\u0442\u044B\u0439 \u0433\u043E\u0434"},
      {{"\u0432", "988", "\u0433\u043E\u0434\u0443"}, "\u0432 \u0434\u0435\u0432\u044F\u0442\u044C\u0441\u043E<\u0442 \u0432\u043E<\u0441\u0435\u043C\u044C\u0434\u0435\u0441\u044F\u0442 \u0432\u043E\u0441\u044C\u043C\u043E<\u043C \u0433\u043E\u0434\u0443"},
      {{"\u0432", "2013", "\u0433\u043E\u0434\u0443"}, "\u0432 \u0434\u0432\u0435< \u0442\u044B<\u0441\u044F\u0447\u0438 \u0442\u0440\u0438\u043D\u0430<\u0434\u0446\u0430\u0442\u043E\u043C \u0433\u043E\u0434\u0443"},
      {{"\u0432", "1903", "\u0433"}, "\u0432 \u0442\u044B<\u0441\u044F\u0447\u0430 \u0434\u0435\u0432\u044F\u0442\u044C\u0441\u043E<\u0442 \u0442\u0440\u0435<\u0442\u044C\u0435\u043C \u0433\u043E\u0434\u0443<"},
      {{"\u0441", "1940", "\u0433"}, "\u0441 \u0442\u044B<\u0441\u044F\u0447\u0430 \u0434\u0435\u0432\u044F\u0442\u044C\u0441\u043E<\u0442 \u0441\u043E\u0440\u043E\u043A\u043E\u0432\u043E<\u0433\u043E \u0433\u043E<\u0434\u0430"},
      {{"\u043E", "2020", "\u0433"}, "\u043E \u0434\u0432\u0435< \u0442\u044B<\u0441\u044F\u0447\u0438 \u0434\u0432\u0430\u0434\u0446\u0430<\u0442\u043E\u043C \u0433\u043E<\u0434\u0435"},
      {{"1917", "\u0433"}, "\u0442\u044B<\u0441\u044F\u0447\u0430 \u0434\u0435\u0432\u044F\u0442\u044C\u0441\u043E<\u0442 \u0441\u0435\u043C\u043D\u0430<\u0434\u0446\u0430\u0442\u044B\u0439 \u0433\u043E<\u0434"},
      {{"2", "\u0433\u043E\u0434\u0430"}, "\u0434\u0432\u0430< \u0433\u043E\u0434\u0430"},
      {{"21", "\u0433\u043E\u0434"}, "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u0438<\u043D \u0433\u043E\u0434"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.words), c.reading) << c.reading;
  Read({"1961", "\u0433\u043E\u0434\u0443"});
  const Canal* c = m_channel.canal();
  for (int w = 1; w <= 4; ++w) EXPECT_EQ(c->WordLink[w], '=') << "no break inside a year, word " << w;
}

// Dates, clock times and ordinals with an ending, read before the
// cardinals: the first year of a span (с 2010 по 2020 год), a number and
// its ending (the driver leaves the hyphen as the number's punctuation),
// hours and minutes (the colon the hours' punctuation), a day before a
// month's name.
TEST_F(VolgrinNumbers, DatesTimesAndOrdinalsWithAnEnding) {
  struct Case {
    std::vector<std::string> words;
    const char* punct;  // of the first word
    const char* reading;
  };
  const Case cases[] = {
      {{"\u0441", "2010", "\u043F\u043E", "2020", "\u0433\u043E\u0434"}, nullptr, "\u0441 \u0434\u0432\u0435< \u0442\u044B<\u0441\u044F\u0447\u0438 \u0434\u0435\u0441\u044F<\u0442\u043E\u0433\u043E \u043F\u043E \u0434\u0432\u0435< \u0442\u044B<\u0441\u044F\u0447\u0438 \u0434\u0432\u0430\u0434\u0446\u0430<\u0442\u044B\u0439 \u0433\u043E\u0434"},
      {{"5", "\u0439", "\u0434\u043E\u043C"}, "-", "\u043F\u044F<\u0442\u044B\u0439 \u0434\u043E\u043C"},
      {{"1980", "\u0445"}, "-", "\u0442\u044B<\u0441\u044F\u0447\u0430 \u0434\u0435\u0432\u044F\u0442\u044C\u0441\u043E<\u0442 \u0432\u043E\u0441\u044C\u043C\u0438\u0434\u0435\u0441\u044F<\u0442\u044B\u0445"},
      {{"7", "05"}, ":", "\u0441\u0435<\u043C\u044C \u043D\u043E<\u043B\u044C \u043F\u044F<\u0442\u044C"},
      {{"10", "00"}, ":", "\u0434\u0435<\u0441\u044F\u0442\u044C \u043D\u043E<\u043B\u044C \u043D\u043E<\u043B\u044C"},
      {{"8", "\u043C\u0430\u0440\u0442\u0430"}, nullptr, "\u0432\u043E\u0441\u044C\u043C\u043E<\u0435 \u043C\u0430\u0440\u0442\u0430"},
      {{"\u043A", "5", "\u043C\u0430\u044F"}, nullptr, "\u043A \u043F\u044F<\u0442\u043E\u043C\u0443 \u043C\u0430\u044F"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.words, {}, c.punct), c.reading) << c.reading;
}

TEST_F(VolgrinNumbers, SlotsOfTheReading) {
  EXPECT_EQ(Read({"21", "\u0441\u0442\u043E\u043B"}, {}, ","), "\u0434\u0432\u0430<\u0434\u0446\u0430\u0442\u044C \u043E\u0434\u0438<\u043D \u0441\u0442\u043E\u043B");
  const Canal* c = m_channel.canal();
  EXPECT_STREQ(c->WordInfo[2].Punct, " ") << "the comma is lost in the reading's slots";
  EXPECT_EQ(c->WordLink[1], '_');
  EXPECT_EQ(Read({"2000"}), "\u0434\u0432\u0435< \u0442\u044B<\u0441\u044F\u0447\u0438");
  EXPECT_EQ(c->WordLink[1], '_');
  EXPECT_EQ(c->WordLink[2], ' ') << "a scale word takes no link";
  // Only the last 15 digits are read.
  const std::string long_number = Read({"9000000000000000001"});
  EXPECT_EQ(long_number.find("\u0434\u0435\u0432\u044F"), std::string::npos) << long_number;
  EXPECT_NE(long_number.find("\u043E\u0434\u0438<\u043D"), std::string::npos) << long_number;
}

TEST_F(VolgrinNumbers, AReadingPastEightyWordsIsCut) {
  std::vector<std::string> words(78, "\u0430");
  words.push_back("123");
  const std::string reading = Read(words);
  EXPECT_EQ(m_channel.canal()->WordCount, 80);
  EXPECT_NE(m_channel.log().find("Too long Sentence"), std::string::npos);
}

}  // namespace
