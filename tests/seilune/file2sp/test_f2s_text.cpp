// The text passes of the French analysis on the project's tables: the
// apostrophes, numbers, units and abbreviation dots of a sentence, its
// tokens and words (helper references, hyphen compounds, capitals,
// punctuation words) and the word-level fixes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "seilune/file2sp/f2s_words.h"
#include "tests/seilune/file2sp/f2s_task.h"
#include "tests/seilune/file2sp/f2s_text_codes.h"

namespace {

// The words and tokens are read from the shared context_, so they describe the last sentence given
// to words(). The flag chooses the table set the base task loads.
class F2sText : public kvx::test::F2sTask {
 protected:
  explicit F2sText(bool tableSetN = false) : F2sTask(tableSetN) {}

  // Runs the text passes on a sentence (UTF-8, with helper marks "//N-"
  // where the reader writes them); the words joined by blanks, in UTF-8,
  // a word to spell written after "#".
  std::string words(const std::string& utf8) {
    const std::string text = kvx::test::F2sCp437(utf8);
    F2sContext* c = context_;
    // The analysis gets the sentence twice, and both copies must be filled before the passes run:
    // this one keeps the helper marks, sentenceText goes without them.
    PStrFromC(c->sentence, sizeof c->sentence, text.c_str());
    // The text without the helper marks.
    std::string plain;
    // For "//3-Bonjour" j moves from 2 over the digit and the hyphen to 4, and i is set to 3 so
    // that the loop's own step lands on the B. A "//" without digits or hyphen is dropped as well.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "//") == 0) {
        size_t j = i + 2;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        if (j < text.size() && text[j] == '-') ++j;
        i = j - 1;
        continue;
      }
      plain += text[i];
    }
    PStrFromC(c->sentenceText, sizeof c->sentenceText, plain.c_str());
    F2sTextPasses(chain_->engine(), c);
    std::string out;
    for (int w = 0; w < c->wordCount; ++w) {
      if (w > 0) out += ' ';
      out += utf8_of(c->words[w].text);
    }
    return out;
  }

  std::string tokens() const {
    std::string out;
    // lastToken is the index of the last token, not a count, hence <= here and < for the words.
    for (int t = 0; t <= context_->lastToken; ++t) {
      if (t > 0) out += ' ';
      out += utf8_of(context_->tokens[t].text);
    }
    return out;
  }

  static std::string utf8_of(const PStr* s) { return kvx::test::F2sUtf8(s); }
};

TEST_F(F2sText, ApostrophesNumbersUnitsAndDots) {
  struct Case {
    const char* sentence;
    const char* words;
  };
  // Several results are keys for the word lexicon rather than French spellings: "liy" is read as L
  // and "hhhashs" as the word heure. A dot before three digits groups thousands in 1.000 but is
  // spoken as "poin" in 3.5. In 3.141.592 the first dot groups and the second is spoken. The
  // sentence's final dot becomes the word "..".
  const Case cases[] = {
      {"l'arbre.", "liy arbre .."},
      {"aujourd'hui.", "aujourdhui .."},
      {"lorsqu'il vient.", "lorsk il vient .."},
      {"qu'il vienne.", "kiy il vienne .."},
      {"presqu'île.", "presk île .."},
      {"il est 3h.", "il est 3 hhhashs .."},
      {"il est 3 h.", "il est 3 heurres .."},
      {"à 3 km.", "à 3 kilomètre .."},
      {"le 1er mai.", "le 1er mai .."},
      {"1.000 euros.", "1000 euros .."},
      {"3.5 litres.", "3 poin 5 litres .."},
      {"3.141.592.", "3141 poin 592 .."},
      {"les U.S.A. sont là.", "les #usa sont là .."},
      {"ab12.", "a b 12 .."},
      {"page 2-3.", "page 2 trèdunion 3 .."},
      {"M. Dupont vient.", "mhha dupont vient .."},
      {"etc. et plus.", "#etc et plus .."},
  };
  for (const Case& c : cases) EXPECT_EQ(words(c.sentence), c.words) << c.sentence;
}

TEST_F(F2sText, TokensCountTheirWords) {
  EXPECT_EQ(words("l'arbre, 3h."), "liy arbre , 3 hhhashs ..");
  // Five tokens give six words, because 3h is one token but is read as a number and a unit. Words
  // 3 and 4 therefore both point back to token 3.
  EXPECT_EQ(tokens(), "l' arbre , 3h .");
  // Each word's first token.
  const int expected[] = {0, 1, 2, 3, 3, 4};
  ASSERT_EQ(context_->tokenWordCount, 6);
  for (int w = 0; w < 6; ++w) EXPECT_EQ(context_->wordFirstToken[w], expected[w]) << w;
}

TEST_F(F2sText, HyphensJoinCompoundsOrLinkWords) {
  EXPECT_EQ(words("avant-hier il pleut."), "avantièr il pleut ..");
  // Joining two words must also shorten the map from words to tokens, or later words would point
  // at the wrong tokens.
  EXPECT_EQ(context_->tokenWordCount, context_->wordCount);
  EXPECT_EQ(words("dit-il."), "dit il ..");
  // A pair that is not joined is linked through two flag bits: 0x08 on the word before the hyphen,
  // 0x10 on the word after it.
  EXPECT_EQ(context_->words[0].flags & 0x18, 0x08);
  EXPECT_EQ(context_->words[1].flags & 0x18, 0x10);
}

class F2sTextSetN : public F2sText {
 protected:
  F2sTextSetN() : F2sText(true) {}
};

// Table set n's compounds (accents gone before the words are compared)
// become one word, the key of the lexicon that reads them; another
// hyphenated pair stays two linked words.
TEST_F(F2sTextSetN, TheCompoundTableJoinsItsPairs) {
  struct Case {
    const char* sentence;
    const char* words;
  };
  // Singular and plural meet in one key, as bas-côté and bas-côtés do in "bacote". In
  // sauve-qui-peut only the first pair is joined, so "peut" stays a word. garde-fou is the pair
  // the table does not join.
  const Case cases[] = {
      {"un bas-côté.", "un bacote .."},
      {"des bas-côtés.", "des bacote .."},
      {"un chassé-croisé.", "un chassecroise .."},
      {"des chassés-croisés.", "des chassecroise .."},
      {"un enfant mort-né.", "un enfant mortne .."},
      {"un aveugle-né.", "un aveuglene .."},
      {"le député-maire.", "le deputemaire .."},
      {"un trouble-fête.", "un troublefete .."},
      {"un serre-file.", "un serrefile .."},
      {"un coupe-file.", "un coupefile .."},
      {"du pré-salé.", "du presale .."},
      {"un bien-fondé.", "un bienfonde .."},
      {"le sauve-qui-peut.", "le sauvki peut .."},
      {"un garde-pêche.", "un gardepeche .."},
      {"un cheval court-jointé.", "un cheval courjointe .."},
      {"des bouts-rimés.", "des bourime .."},
      {"un garde-fou.", "un garde fou .."},
  };
  for (const Case& c : cases) EXPECT_EQ(words(c.sentence), c.words) << c.sentence;
}

TEST_F(F2sText, AHelperReferenceLinksTheNextWord) {
  // The marks must not reach the words, but their numbers must: each goes to the word that follows
  // it. The final dot has no mark and gets -1.
  EXPECT_EQ(words("//3-Bonjour //4-madame."), "bonjour madame ..");
  EXPECT_EQ(context_->wordHlp[0], 3);
  EXPECT_EQ(context_->wordHlp[1], 4);
  EXPECT_EQ(context_->wordHlp[2], -1);
  // The marks are also gone from the sentence itself, whose first four characters would otherwise
  // start with "//3-".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(context_->sentence + 1), 4).find('/'), std::string::npos);
}

TEST_F(F2sText, CapitalsAndSpelling) {
  // A capital A before qui is the preposition.
  EXPECT_EQ(words("A qui ?"), "à qui ??");
  EXPECT_EQ(context_->words[0].category, 57);
  // Initials in capitals are spelled; a capitalised word keeps its bit.
  EXPECT_EQ(words("la SNCF roule."), "la #sncf roule ..");
  // 165 is the category of a word to be spelled, the same one that MarkUnpronounceable gives
  // below.
  EXPECT_EQ(context_->words[1].category, 165);
  EXPECT_EQ(words("Paris dort."), "pariwz dort ..");
  // "pariwz" is a respelled key, so the capital survives only as flag 0x40, which the word
  // transcription needs to read proper names.
  EXPECT_EQ(context_->words[0].flags & 0x40, 0x40);
}

TEST_F(F2sText, WordFixes) {
  struct Case {
    const char* sentence;
    const char* words;
  };
  // "bixwz" sounds like bien but is not the key that opens idioms such as "bien que". The x is
  // read as a multiplication sign between two numbers, and the je after a hyphen gets its own key.
  const Case cases[] = {
      {"je sais bien que non.", "je sais bixwz que non .."},
      {"3 x 4.", "3 multipliépar 4 .."},
      {"tu & moi.", "tu et moi .."},
      {"puis-je ?", "puis xje ??"},
  };
  for (const Case& c : cases) EXPECT_EQ(words(c.sentence), c.words) << c.sentence;
}

TEST_F(F2sText, TheLiaisonCodeOfTheLastLetter) {
  words("les amis chantent un chant long.");
  // The low three flag bits depend on the last letter: s gives 1 in les and amis, t gives 3 in
  // chantent and chant, n gives 4 and g gives 6. The final punctuation word has 0.
  const int expected[] = {1, 1, 3, 4, 3, 6, 0};
  for (int w = 0; w < 7; ++w) EXPECT_EQ(context_->words[w].flags & 7, expected[w]) << w;
}

TEST_F(F2sText, MarkUnpronounceable) {
  struct Case {
    const char* text;
    bool spelled;
  };
  const Case cases[] = {{"tchad", false}, {"chat", false}, {"blanc", false}, {"mbappe", true}, {"ptx", true}};
  for (const Case& c : cases) {
    F2sWord& w = context_->words[0];
    PStrFromC(w.text, sizeof w.text, c.text);
    // Flags and category are set anew for each word, so a 165 can only come from this call and not
    // from the case before.
    w.flags = 0xE0;
    w.category = 0;
    MarkUnpronounceable(chain_->engine(), &w, context_);
    EXPECT_EQ(w.category == 165, c.spelled) << c.text;
  }
}

TEST_F(F2sText, EmptyWordsLeaveButTheLast) {
  words("un deux trois quatre.");
  // Of the five words (four and the final dot) 1, 2 and 4 are emptied. The first two go, but the
  // last word stays although it is empty, which leaves three.
  context_->words[1].text[0] = 0;
  context_->words[2].text[0] = 0;
  context_->words[4].text[0] = 0;
  RemoveEmptyWords(context_);
  ASSERT_EQ(context_->wordCount, 3);
  EXPECT_EQ(utf8_of(context_->words[0].text), "un");
  EXPECT_EQ(utf8_of(context_->words[1].text), "quatre");
  EXPECT_EQ(context_->words[2].text[0], 0);
  EXPECT_EQ(context_->tokenWordCount, 3);
  // The words move down together with their token indexes: "quatre" is now word 1 and still points
  // to token 3.
  EXPECT_EQ(context_->wordFirstToken[1], 3);
}

}  // namespace
