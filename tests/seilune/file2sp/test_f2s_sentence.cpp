// The sentence's phonetic string of the French analysis: the optional
// schwas settled by the schwa rules, voicing, question words and group
// values, the schwas' quality, the liaisons and the numerals' endings, on
// the project's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "seilune/file2sp/f2s_liaison.h"
#include "seilune/file2sp/f2s_schwa.h"
#include "tests/seilune/file2sp/f2s_task.h"

namespace {

using kvx::test::F2sNotation;

struct W {
  const char* text;
  const char* lex;  // the notation
  int category = 1;
  int flags = 0;
};

class F2sSentence : public kvx::test::F2sTask {
 protected:
  // The words of a sentence; groups end after the given words (the last
  // word ends the last group).
  void words(const std::vector<W>& ws, const std::vector<int>& groupEnds = {}) {
    F2sContext* c = context_;
    c->wordCount = static_cast<int>(ws.size());
    for (size_t i = 0; i < ws.size(); ++i) {
      kvx::test::F2sSetWord(&c->words[i], ws[i].text, ws[i].lex, ws[i].category, ws[i].flags);
      c->wordMarks[i] = WordMark{0, 0};
    }
    c->groupLast = 0;
    int first = 0;
    for (int end : groupEnds) {
      c->breathGroups[c->groupLast++] = BreathGroup{static_cast<uint8_t>(first), static_cast<uint8_t>(end), 0};
      first = end + 1;
    }
    c->breathGroups[c->groupLast] = BreathGroup{static_cast<uint8_t>(first), static_cast<uint8_t>(ws.size() - 1), 0};
  }

  // The phonetic string after the schwa rules, in the notation: words
  // apart with "_", group marks "#".
  std::string schwas() {
    ApplySchwaRules(chain_->engine(), context_);
    return rendered(context_->phoneText);
  }

  std::string finished() {
    ApplySchwaRules(chain_->engine(), context_);
    FinishPhoneText(chain_->engine(), context_);
    AdjustSchwaQuality(context_->phoneText, context_);
    return rendered(context_->phoneText);
  }

  static std::string rendered(const PStr* text) {
    std::string out;
    for (int i = 1; i <= text[0]; ++i) {
      const uint8_t c = text[i];
      std::string one = c == ' ' ? "_" : c == '#' ? "#" : (c >= '0' && c <= '9') ? std::string(1, static_cast<char>(c))
                                                                                : F2sNotation(&text[i], 1);
      out += (out.empty() ? "" : " ") + one;
    }
    return out;
  }

  std::string lex(int w) { return F2sNotation(context_->words[w].lex.get()); }
};

TEST_F(F2sSentence, TheSchwaRulesSettleEveryOptionalSchwa) {
  struct Case {
    std::vector<W> words;
    const char* expected;
  };
  const Case cases[] = {
      // je ne: the schwa of je is said (rule 15), the one of ne goes with it
      {{{"je", "JES\""}, {"ne", "NES\""}, {"sais", "SAI\""}}, "# J E _ N _ S AI\" #"},
      // a schwa between two consonants inside a word stays (rule 19)
      {{{"vendredi", "VAN\"DRES\"DI"}}, "# V AN\" D R E D I #"},
      // a final schwa after one consonant before the group end goes (rule 28)
      {{{"la", "LA"}, {"porte", "PORTES\""}}, "# L A _ P O R T #"},
      // after two consonants before a consonant it is said (rule 21)
      {{{"quatre", "KATRES\""}, {"chats", "CH\"A"}}, "# K A T R E _ CH\" A #"},
      // after a vowel and a consonant before the next word it goes (rule 52)
      {{{"une", "UNES\""}, {"table", "TABL"}}, "# U N _ T A B L #"},
      // no rule takes a schwa after a vowel: it goes (rule 56)
      {{{"joue", "JOU\"ES\""}}, "# J OU\" #"},
  };
  for (const Case& c : cases) {
    words(c.words);
    EXPECT_EQ(schwas(), c.expected) << c.words[0].text;
  }
}

TEST_F(F2sSentence, AProperNounKeepsItsInnerSchwaAsEu) {
  words({{"genet", "JES\"NAI\"", 109}});
  EXPECT_EQ(schwas(), "# J EU\" N AI\" #");
  words({{"genet", "JES\"NAI\"", 9}});
  EXPECT_EQ(schwas(), "# J E N AI\" #");  // rule 18
}

TEST_F(F2sSentence, TheWordsFlagsGateSomeRules) {
  // "s" + schwa before a boundary: dropped for a word joined to the one
  // before (bit 16, rule 3), said otherwise (rule 32).
  words({{"a", "A"}, {"se", "SES\"", 1, 16}});
  EXPECT_EQ(schwas(), "# A _ S #");
  words({{"a", "A"}, {"se", "SES\"", 1, 0}});
  EXPECT_EQ(schwas(), "# A _ S E #");
}

TEST_F(F2sSentence, EuropeLosesTheSchwaBeforeABoundary) {
  words({{"europe", "EU\"ROPES\""}, {"x", ".A"}});
  EXPECT_EQ(schwas(), "# EU\" R O P _ . A #");
  words({{"corde", "KORDES\""}, {"x", ".A"}});
  EXPECT_EQ(schwas(), "# K O R D E _ . A #");
}

TEST_F(F2sSentence, TheFinishedStringHasItsGroupsAndVoicing) {
  // d before s becomes t; the inner group end becomes the group's value.
  words({{"a", "ADS"}, {"b", "BA"}, {"c", "KA"}}, {1});
  context_->breathGroups[0].value = 12;
  context_->breathGroups[1].value = 7;
  EXPECT_EQ(finished(), "A T S _ B A _ 1 2 _ K A");
}

TEST_F(F2sSentence, AQuestionWordMarksTheQuestion) {
  for (int category : {52, 1}) {
    words({{"qui", "KI", category}, {"vient", "VYIN\""}, {"?", "A"}});
    context_->words[2].lex.get()[1] = '?';
    const std::string got = finished();
    EXPECT_EQ(got, category == 52 ? "K I _ V Y IN\" _ {A8}" : "K I _ V Y IN\" _ {3F}") << category;
  }
}

TEST_F(F2sSentence, TheSchwaQuality) {
  // A said schwa after a first consonant becomes eu; u before i is the
  // semi-vowel of huit.
  words({{"le", "LES\""}, {"chat", "CH\"A"}, {"lui", "LUI"}});
  EXPECT_EQ(finished(), "L EU\" _ CH\" A _ L UI\"");
}

TEST_F(F2sSentence, TooLongASentenceIsCutWithAMark) {
  std::vector<W> many(40, W{"anticonstitutionnel", "AN\"TIKON\"STITUSYONAI\"L"});
  words(many);
  ApplySchwaRules(chain_->engine(), context_);
  EXPECT_LE(context_->phoneText[0], F2S_SENTENCE_MAX);
  EXPECT_EQ(PStrLast(context_->phoneText), '#');
  int marked = 0;
  for (int w = 0; w < 40; ++w) marked += context_->wordMarks[w].mark == 90;
  EXPECT_EQ(marked, 1);
  EXPECT_NE(chain_->Log().find("overflow detected"), std::string::npos);
}

TEST_F(F2sSentence, Liaisons) {
  struct Case {
    std::vector<W> words;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      // a determiner and its noun
      {{{"les", "LEI\"", 25, 1}, {"amis", "AMI", 9, 1}}, "L EI\"", "ZL\" A M I"},
      {{{"mon", "MON\"", 34, 4}, {"ami", "AMI", 9}}, "M ON\"", "NL\" A M I"},
      // bon denasalised before its noun
      {{{"bon", "BON\"", 19, 4}, {"ami", "AMI", 9}}, "B O", "NL\" A M I"},
      // a subject pronoun before its verb
      {{{"nous", "NOU\"", 60, 1}, {"avons", "AVON\"", 3, 1}}, "N OU\"", "ZL\" A V ON\""},
      // a plural noun before its adjective: rule 21 fires without a consonant
      {{{"amis", "AMI", 9, 1}, {"anglais", "AN\"GLAI\"", 18, 1}}, "A M I", "AN\" G L AI\""},
      // a consonant at the front of the next word: no liaison
      {{{"les", "LEI\"", 25, 1}, {"chats", "CH\"A", 9, 1}}, "L EI\"", "CH\" A"},
      // h aspiré
      {{{"les", "LEI\"", 25, 1}, {"haricots", ".ARIKAU\"", 9, 1}}, "L EI\"", ". A R I K AU\""},
  };
  for (const Case& c : cases) {
    words(c.words);
    LiaisonPass(chain_->engine(), context_);
    EXPECT_EQ(lex(0), c.left) << c.words[0].text;
    EXPECT_EQ(lex(1), c.right) << c.words[0].text;
  }
}

TEST_F(F2sSentence, NoLiaisonAcrossABreathGroup) {
  words({{"les", "LEI\"", 25, 1}, {"amis", "AMI", 9, 1}}, {0});
  LiaisonPass(chain_->engine(), context_);
  EXPECT_EQ(lex(1), "A M I");
}

TEST_F(F2sSentence, LiaisonTestsOnlyWordsOfTheSentence) {
  words({{"bon", "BON\"", 19, 4}, {"ami", "AMI", 9}});
  EXPECT_TRUE(LiaisonTest(2, 0, context_));
  EXPECT_TRUE(LiaisonTest(51, 1, context_));
  for (int type : {2, 51, 40, 16, 67}) {
    EXPECT_FALSE(LiaisonTest(type, -1, context_)) << type;
    EXPECT_FALSE(LiaisonTest(type, 2, context_)) << type;
  }
  EXPECT_FALSE(LiaisonTest(68, 0, context_));
}

TEST_F(F2sSentence, TheNumeralsEndings) {
  struct Case {
    std::vector<W> words;
    const char* numeral;
  };
  const Case cases[] = {
      {{{"six", "SIS", 88}, {"livres", "LIVR", 9}}, "S I"},
      {{{"six", "SIS", 88}, {"amis", "AMI", 9}}, "S I Z"},
      {{{"six", "SIS", 88}, {"points", "PWIN\"", 9}}, "S I S"},
      {{{"huit", "UIT", 88}, {"livres", "LIVR", 9}}, "U I"},
      {{{"neuf", "NOE\"F", 86}, {"heures", "OE\"RES\"", 9}}, "N OE\" V"},
      {{{"neuf", "NOE\"F", 86}, {"ans", "AN\"", 9}}, "N OE\" F"},
  };
  for (const Case& c : cases) {
    words(c.words);
    NumeralEndingPass(chain_->engine(), context_);
    EXPECT_EQ(lex(0), c.numeral) << c.words[1].text;
  }
  words({{"neuf", "NOE\"F", 86}, {"an", "AN\""}});
  NumeralEndingPass(chain_->engine(), context_);
  EXPECT_EQ(lex(0), "N OE\" V");
  words({{"rien", "RYIN\"", 50}, {"à", "A", 57}, {"faire", "FAI\"R", 7}});
  NumeralEndingPass(chain_->engine(), context_);
  EXPECT_EQ(lex(0), "R Y IN\" N");
}

}  // namespace
