// Phrasing on words set by hand: links, pause marks and the breaks of long
// stretches, the emphatic and nuclear accents, and the tune types of the
// sentence's end and of the breaks inside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/volgrin/volgrin_lexicon_fixture.h"
#include "volgrin/volgrin_stages.h"

namespace {

using namespace volgrin_test;

class VolgrinPhrasing : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_channel.ok()) << m_channel.log(); }
  Canal* canal() { return m_channel.canal(); }
  // Words with their punctuation (" " when none is given), the sentence end.
  void Set(const std::vector<std::string>& words, const char* end = ".", const std::vector<std::string>& punct = {}) {
    m_channel.SetWords(words);
    for (size_t i = 0; i < punct.size(); ++i) std::strcpy(canal()->WordInfo[i + 1].Punct, punct[i].c_str());
    std::strcpy(canal()->SentEnd, end);
    std::fill(canal()->WordLink.begin(), canal()->WordLink.end(), ' ');
    for (int w = 0; w < VOLGRIN_WORDS; ++w) volgrin_set_pause(canal(), w, "");
  }
  std::string Links() {
    std::string out;
    for (int w = 1; w <= canal()->WordCount; ++w) out += static_cast<char>(canal()->WordLink[w]);
    return out;
  }
  std::string Pause(int w) { return volgrin_pause(canal(), w); }
  int Tune() {
    volgrin_links_pauses(canal());
    volgrin_tune_types(canal());
    return canal()->WordTune[canal()->WordCount];
  }
  LexiconChannel m_channel;
};

TEST_F(VolgrinPhrasing, LinksAndPauses) {
  Set({"\u0432", "\u0434\u043E<\u043C\u0435"});
  volgrin_links_pauses(canal());
  EXPECT_EQ(Links(), "+,");
  EXPECT_EQ(Pause(1), "");
  EXPECT_EQ(Pause(2), "///");
  Set({"\u043E\u043D", "\u0441\u043A\u0430\u0437\u0430<\u043B"});
  volgrin_links_pauses(canal());
  EXPECT_EQ(Links(), "=,");
  Set({"\u0441\u0442\u043E<\u043B", "\u043E\u043D", "\u0441\u043A\u0430\u0437\u0430<\u043B"});
  volgrin_links_pauses(canal());
  EXPECT_EQ(Links(), "==,") << "before the pronoun too";
  Set({"\u0441\u0442\u043E<\u043B", "\u0431\u044B", "\u0441\u0442\u043E<\u043B"});
  volgrin_links_pauses(canal());
  EXPECT_EQ(Links(), "=  ,"[0] == '=' ? "= ," : "");
  Set({"\u0441\u0442\u043E<\u043B", "\u0441\u0442\u043E<\u043B"}, ".", {",", "."});
  volgrin_links_pauses(canal());
  EXPECT_EQ(Links(), ",,");
  EXPECT_EQ(Pause(1), "//");
  Set({"\u0438", "\u0441\u0442\u043E<\u043B"}, ".", {",", "."});
  volgrin_links_pauses(canal());
  EXPECT_EQ(Links(), "+,") << "a comma after \u0438 does not break";
  Set({"\u0441\u0442\u043E<\u043B"});
  volgrin_links_pauses(canal());
  EXPECT_EQ(Links(), ",");
  EXPECT_EQ(Pause(1), "///");
}

TEST_F(VolgrinPhrasing, LongStretchesGetABreakNearTheirMiddle) {
  Set({"\u0430<", "\u0431\u043E<", "\u0432\u0435<", "\u0433\u043E<", "\u0434\u043E<", "\u0435<"});
  volgrin_links_pauses(canal());
  EXPECT_EQ(Pause(3), "/");
  for (int w : {1, 2, 4, 5}) EXPECT_EQ(Pause(w), "") << w;
  Set({"\u0430<", "\u0431\u043E<", "\u0432\u0435<", "\u0433\u043E<"});
  volgrin_links_pauses(canal());
  for (int w : {1, 2, 3}) EXPECT_EQ(Pause(w), "") << w;
}

TEST_F(VolgrinPhrasing, AccentLevels) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> accented;
  };
  const Case cases[] = {
      {{"\u0441\u0442\u043E<\u043B", "\u0434\u043E<\u043C"}, {"\u0441\u0442\u043E<\u043B", "\u0434\u043E<<\u043C"}},
      {{"\u0434\u0430<\u0436\u0435", "\u041F\u0435<\u0442\u044F", "\u043F\u0440\u0438\u0448\u0451<\u043B"}, {"\u0434\u0430<\u0436\u0435", "\u041F\u0435<<<\u0442\u044F", "\u043F\u0440\u0438\u0448\u0451<<\u043B"}},
      {{"\u0434\u0430<\u0436\u0435", "\u041F\u0435<\u0442\u044F"}, {"\u0434\u0430<\u0436\u0435", "\u041F\u0435<<\u0442\u044F"}},
      {{"\u043C\u043E<\u043B\u043E<\u043A\u043E"}, {"\u043C\u043E<<\u043B\u043E<\u043A\u043E"}},
      {{"\u043C\u0435\u043D\u044F<", "\u0438"}, {"\u043C\u0435\u043D\u044F<<", "\u0438"}},
      {{"\u0441\u0442\u043E<\u043B", "\u043C\u0435\u043D\u044F<"}, {"\u0441\u0442\u043E<<\u043B", "\u043C\u0435\u043D\u044F<"}},
  };
  for (const Case& c : cases) {
    Set(c.words);
    volgrin_links_pauses(canal());
    volgrin_accent_levels(canal());
    std::vector<std::string> got;
    for (int w = 1; w <= canal()->WordCount; ++w) got.push_back(m_channel.Word(w));
    EXPECT_EQ(got, c.accented) << c.words[0];
  }
  Set({"\u0441\u0442\u043E>\u043B"});
  EXPECT_NE(volgrin_set_accent(canal(), 1, "<<"), nullptr);
  EXPECT_EQ(m_channel.Word(1), "\u0441\u0442\u043E<<\u043B") << "a secondary accent replaced";
  Set({"\u0432"});
  EXPECT_EQ(volgrin_set_accent(canal(), 1, "<<"), nullptr);
}

TEST_F(VolgrinPhrasing, TuneTypes) {
  Set({"\u041A\u0442\u043E", "\u043F\u0440\u0438\u0448\u0451<\u043B"}, "?");
  EXPECT_EQ(Tune(), 3);
  Set({"\u043F\u0440\u0438\u0448\u0451<\u043B"}, "?");
  EXPECT_EQ(Tune(), 8);
  Set({"\u043F\u0440\u0438\u0448\u0451<\u043B"}, "?");
  canal()->WordInfo[1].NbAna = 1;
  canal()->WordInfo[1].Ana[1].Pos = 6;
  canal()->WordInfo[1].Ana[1].Form = 67;
  EXPECT_EQ(Tune(), 7) << "a verb form";
  Set({"\u043F\u0440\u0438\u0448\u0451<\u043B"}, "...");
  EXPECT_EQ(Tune(), 6);
  Set({"\u043F\u0440\u0438\u0448\u0451<\u043B"}, "!");
  EXPECT_EQ(Tune(), 4);
  Set({"\u041A\u0442\u043E", "\u043F\u0440\u0438\u0448\u0451<\u043B"}, "!");
  EXPECT_EQ(Tune(), 5);
  Set({"\u0441\u0442\u043E<\u043B"}, ".");
  EXPECT_EQ(Tune(), 1);
  Set({"\u0441\u0442\u043E<\u043B", "\u0434\u0430<\u0436\u0435", "\u0434\u043E<<<\u043C"}, ".", {",", " ", "."});
  EXPECT_EQ(Tune(), 2) << "an emphasis in the last clause";
  Set({"\u0431\u043E<", "\u0432\u0435<", "\u0433\u043E<", "\u0434\u043E<"}, ".", {",", ":", " ", "."});
  Tune();
  EXPECT_EQ(canal()->WordTune[1], 12);
  EXPECT_EQ(canal()->WordTune[2], 10);
  EXPECT_EQ(canal()->WordTune[3], 0) << "no pause";
}

}  // namespace
