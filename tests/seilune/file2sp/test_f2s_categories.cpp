// The category analysis of the French analysis on the project's tables
// (table set a): the word rules, the analysis rules, the default classes,
// the neighbour rules, the disambiguation of the homographs, and the
// builder's checks of the rule and field layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "seilune/file2sp/f2s_categories.h"
#include "seilune/file2sp/f2s_disambig.h"
#include "seilune/file2sp/rdmbuild/f2s_rdmsource.h"
#include "tests/bench/text_runs.h"
#include "tests/seilune/file2sp/f2s_task.h"
#include "tests/seilune/file2sp/f2s_text_codes.h"

namespace {

using kvx::test::F2sNotation;

// A word of a hand-built sentence: text (code page 437), phonemes in the
// notation, category and flags.
struct W {
  const char* text;
  const char* lex;
  int category = 0;
  int flags = 0;
};

class F2sCategories : public kvx::test::F2sTask {
 protected:
  explicit F2sCategories(bool tableSetN = false) : F2sTask(tableSetN) {}

  void words(const std::vector<W>& ws) {
    F2sContext* c = context_;
    c->wordCount = static_cast<int>(ws.size());
    for (size_t i = 0; i < ws.size(); ++i) {
      kvx::test::F2sSetWord(&c->words[i], ws[i].text, ws[i].lex, ws[i].category, ws[i].flags);
    }
  }

  // The words (UTF-8, blank-separated) transcribed as the driver does, then
  // the analysis passes.
  void sentence(const std::string& text) {
    F2sContext* c = context_;
    std::vector<std::string> ws;
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find(' ', at), text.size());
      ws.push_back(kvx::test::F2sCp437(text.substr(at, end - at)));
      at = end + 1;
    }
    c->wordCount = static_cast<int>(ws.size());
    c->prevNumberClass = 0;
    for (int w = 0; w < c->wordCount; ++w) {
      F2sWord& word = c->words[w];
      PStrFromC(word.text, sizeof word.text, ws[static_cast<size_t>(w)].c_str());
      word.category = 0;
      word.flags = 0;
      word.lex.reset();
      c->wordHlp[w] = -1;
    }
    for (c->curWord = 0; c->curWord < c->wordCount; ++c->curWord) {
      c->stemStart = 1;
      ConvertToSpeech(chain_->engine(), c->curWord, c);
    }
    F2sAnalysisPasses(chain_->engine(), c);
  }

  int category(int w) const { return context_->words[w].category; }
  std::string lex(int w) const { return F2sNotation(context_->words[w].lex.get()); }

  // A sentence, a word of it by place, and the category and reading the
  // analysis gives that word.
  struct ReadingCase {
    const char* text;
    int word;
    int category;
    const char* phonemes;
  };

  template <std::size_t N>
  void expect_readings(const ReadingCase (&cases)[N]) {
    for (const ReadingCase& c : cases) {
      sentence(c.text);
      EXPECT_EQ(category(c.word), c.category) << c.text;
      EXPECT_EQ(lex(c.word), c.phonemes) << c.text;
    }
  }
  SycProcess* engine() { return chain_->engine(); }
};

TEST_F(F2sCategories, WordRules) {
  // monsieur le président: le is a determiner of its own.
  words({{"monsieur", "MES\"SYEU\"", 9}, {"le", "LES\"", 136}, {"pr\x82sident", "PREIZIDAN\"", 9}});
  LinguisticAnalysisA(engine(), context_);
  EXPECT_EQ(category(1), 45);
  // un before heure: une, category 31.
  words({{"un", "UN\"", 34}, {"heure", "OE\"RES\"", 9}});
  LinguisticAnalysisA(engine(), context_);
  EXPECT_EQ(lex(0), "U N ES\"");
  EXPECT_EQ(category(0), 31);
  // en maintenant: a present participle.
  words({{"en", "AN\"", 47}, {"maintenant", "MIN\"TES\"NAN\"", 68}});
  LinguisticAnalysisA(engine(), context_);
  EXPECT_EQ(category(1), 108);
  // A capitalised noun inside the sentence is a proper noun; at the start
  // only an unknown word or a noun of category 9 or 12 is.
  words({{"le", "LES\"", 25}, {"chat", "CH\"A", 9, 0x40}, {"de", "DES\"", 11}, {"paul", "POL", 0, 0x40}});
  LinguisticAnalysisA(engine(), context_);
  EXPECT_EQ(category(1), 109);
  EXPECT_EQ(category(3), 109);
  words({{"dans", "DAN\"", 13, 0x40}, {"paris", "PARI", 0, 0x40}});
  LinguisticAnalysisA(engine(), context_);
  EXPECT_EQ(category(0), 13);
}

TEST_F(F2sCategories, AnalysisRulesDefaultsAndNeighbours) {
  struct Case {
    const char* what;
    std::vector<W> words;
    std::vector<int> categories;
  };
  const Case cases[] = {
      {"le before a verb after a subject pronoun", {{"je", "JES\"", 46}, {"le", "LES\"", 136}, {"vois", "VOI\"", 0}},
       {46, 46, 5}},
      {"le before a noun", {{"le", "LES\"", 136}, {"chat", "CH\"A", 0}}, {25, 10}},
      {"les after ne", {{"ne", "NES\"", 67}, {"les", "LEI\"", 138}, {"vois", "VOI\"", 0}}, {67, 60, 5}},
      {"an unknown word alone: a noun", {{"truc", "TRUK", 0}}, {12}},
      {"porte after a determiner", {{"la", "LA", 137}, {"porte", "PORTES\"", 116}}, {25, 10}},
      {"porte after a pronoun", {{"il", "IL", 46}, {"porte", "PORTES\"", 116}}, {46, 5}},
      {"porte alone: the default noun", {{"porte", "PORTES\"", 116}}, {12}},
      {"malade after a noun", {{"chat", "CH\"A", 9}, {"malade", "MALADES\"", 110}}, {9, 18}},
      {"malade between a determiner and a noun",
       {{"le", "LES\"", 136}, {"malade", "MALADES\"", 110}, {"chat", "CH\"A", 9}},
       {25, 18, 10}},  // then the noun two words after a determiner is a 10
      {"ferme between a noun and a determiner (a second sweep)",
       {{"paul", "POL", 109}, {"ferme", "FAI\"RMES\"", 116}, {"la", "LA", 137}, {"porte", "PORTES\"", 116}},
       {109, 5, 25, 10}},
      {"a verb-or-participle class defaults to the participle", {{"x", "IKS", 162}}, {104}},
      {"a numeral's adjective (193) with a liaison code of 1", {{"x", "IKS", 193, 1}}, {24}},
      {"a noun after a prenominal adjective, both with liaison codes",
       {{"grand", "GRAN\"", 19, 1}, {"ami", "AMI", 9, 1}},
       {18, 10}},  // the noun becomes 10, then the adjective before a 10 is 18
      {"a prenominal adjective after a verb", {{"est", "AI\"", 2}, {"grand", "GRAN\"", 19}}, {2, 18}},
      {"a plural prenominal adjective before a noun", {{"grands", "GRAN\"", 20}, {"amis", "AMI", 10}}, {21, 10}},
      {"a participle (104) with a liaison code of 2", {{"fini", "FINI", 104, 2}}, {103}},
  };
  for (const Case& c : cases) {
    words(c.words);
    LinguisticAnalysisA(engine(), context_);
    std::vector<int> got;
    for (int w = 0; w < context_->wordCount; ++w) got.push_back(category(w));
    EXPECT_EQ(got, c.categories) << c.what;
  }
}

TEST_F(F2sCategories, MoinsUnAndPlusDe) {
  words({{"moins", "MOIN\"", 69}, {"un", ".UN\"", 87}, {"x", "IKS", 9}});
  LinguisticAnalysisA(engine(), context_);
  EXPECT_EQ(lex(1), "UN\"");
  EXPECT_EQ(category(1), 38);
  words({{"plus", "PLUS", 69}, {"de", "DES\"", 11}, {"pain", "PIN\"", 9}});
  LinguisticAnalysisA(engine(), context_);
  EXPECT_EQ(lex(0), "P L U");
  EXPECT_EQ(category(0), 68);
}

TEST_F(F2sCategories, TheSweepStopsWhenNothingMatches) {
  // No rule settles a word of the open class 208 (no neighbours): one
  // sweep, then the default class (noun).
  words({{"x", "IKS", 208}});
  EXPECT_FALSE(ApplyAnalysisRules(engine(), 0, context_));
  LinguisticAnalysisA(engine(), context_);
  EXPECT_EQ(category(0), 12);
}

TEST_F(F2sCategories, HomographsInContext) {
  const ReadingCase cases[] = {
      {"le président", 1, 9, "P R EI\" Z I D AN\""},
      {"ils président", 1, 1, "P R EI\" Z I D ES\""},
      {"ils les président", 2, 1, "P R EI\" Z I D ES\""},
      {"il est content", 2, 18, "K ON\" T AN\""},
      {"elles content", 1, 1, "K ON\" T ES\""},
      {"des portions", 1, 9, "P O R S Y ON\""},
      {"nous portions", 1, 1, "P O R T Y ON\""},
      {"les exécutions", 1, 9, "AI\" G Z EI\" K U S Y ON\""},
      {"nous exécutions", 1, 1, "AI\" G Z EI\" K U T Y ON\""},
      {"il est", 1, 2, "AI\""},
      {"à liy est", 2, 9, "AI\" S T"},
      {"un os", 1, 9, "O S"},
      {"deux os", 1, 9, "AU\""},
      {"il est fier", 2, 18, "F Y AI\" R"},
      {"se fier", 1, 1, "F Y EI\""},
      {"tu as", 1, 3, "A"},
      {"un as", 1, 9, "A S"},
      {"tous les", 0, 30, "T OU\""},
      {"ils sont tous", 2, 50, "T OU\" S"},
      {"de plus", 1, 68, "P L U S"},
      {"il ne mange plus", 3, 69, "P L U"},
      {"il convient", 1, 1, "K ON\" V Y IN\""},
      {"ils convient", 1, 1, "K ON\" V I ES\""},
      {"les fils", 1, 9, "F I S"},
      {"le coton des fils", 3, 9, "F I L"},
      {"le sens", 1, 9, "S AN\" S"},
      {"je sens", 1, 1, "S AN\""},
      {"je ne sens", 2, 1, "S AN\""},
      // a prefix before a word of several readings joins their common part
      {"le contresens", 1, 9, "K ON\" T R ES\" S AN\" S"},
      {"tu contresens", 1, 1, "K ON\" T R ES\" S AN\""},
      {"le fait", 1, 9, "F AI\" T"},
      {"il fait", 1, 1, "F AI\""},
      {"il a fait", 2, 104, "F AI\""},
      {"le bus", 1, 9, "B U S"},
      {"il but", 1, 1, "B U"},
      {"le but", 1, 9, "B U T"},
      {"une lettre exprès", 2, 18, "AI\" K S P R AI\" S"},
      {"il le fait exprès", 3, 68, "AI\" K S P R AI\""},
      {"les magasins ferment", 2, 1, "F AI\" R M ES\""},  // after a noun: the verb
      {"un ferment", 1, 9, "F AI\" R M AN\""},
      {"le vent diy est", 3, 9, "AI\" S T"},              // after a preposition: the noun
      // the semantic fields: reading against flowers, living against tools
      {"lis ce livre", 0, 1, "L I"},
      {"des lis au jardin", 1, 9, "L I S"},
      {"vis ta vie", 0, 1, "V I"},
      {"la vis et le tournevis", 1, 9, "V I S"},
  };
  expect_readings(cases);
}

TEST_F(F2sCategories, HomographFamilies) {
  // One table a family: the reading each sentence's neighbours or the
  // fields of the sentence pick.
  const ReadingCase cases[] = {
      // couvent: the noun after a determiner, the verb after a plural
      // subject, ne or a noun, or with hens and eggs about
      {"le couvent", 1, 9, "K OU\" V AN\""},
      {"les soeurs du couvent", 3, 9, "K OU\" V AN\""},
      {"elles couvent", 1, 1, "K OU\" V ES\""},
      {"les poules couvent", 2, 1, "K OU\" V ES\""},
      {"puis couvent leurs oeufs", 1, 1, "K OU\" V ES\""},  // by the field
      {"couvent", 0, 9, "K OU\" V AN\""},
      // ranger: the verb, the noun after a determiner or among soldiers
      {"il faut ranger la chambre", 2, 1, "R AN\" J EI\""},
      {"pour ranger", 1, 1, "R AN\" J EI\""},
      {"il faut le ranger", 3, 1, "R AN\" J EI\""},
      {"un ranger", 1, 9, "R AN\" D J OE\" R"},
      {"ranger du parc", 0, 9, "R AN\" D J OE\" R"},
      // reporter: the verb, the journalist after a determiner or with the
      // press about
      {"il faut reporter la réunion", 2, 1, "R ES\" P O R T EI\""},
      {"le reporter", 1, 9, "R ES\" P O R T AI\" R"},
      {"reporter au journal", 0, 9, "R ES\" P O R T AI\" R"},
      {"je vais le reporter", 3, 1, "R ES\" P O R T EI\""},
      // supporter: the verb, the fan
      {"je ne peux pas supporter", 4, 1, "S U P O R T EI\""},
      {"un supporter", 1, 9, "S U P O R T AI\" R"},
      {"supporter du stade", 0, 9, "S U P O R T AI\" R"},
      // poster: the picture, the verb after a verb or with mail about
      {"un poster", 1, 9, "P O S T AI\" R"},
      {"il faut poster", 2, 1, "P O S T EI\""},
      {"poster ta lettre", 0, 1, "P O S T EI\""},
      {"poster", 0, 9, "P O S T AI\" R"},
      // boxer and pointer: the verb, the dog after a determiner or with
      // dogs about
      {"il aime boxer", 2, 1, "B O K S EI\""},
      {"le boxer", 1, 9, "B O K S AI\" R"},
      {"boxer et chiens", 0, 9, "B O K S AI\" R"},
      {"pointer du doigt", 0, 1, "P W IN\" T EI\""},
      {"un pointer", 1, 9, "P W IN\" T OE\" R"},
      {"pointer de chasse", 0, 9, "P W IN\" T OE\" R"},
      // the other borrowed nouns in -er
      {"le manager", 1, 9, "M A N A D J OE\" R"},
      {"il faut manager", 2, 1, "M A N A J EI\""},
      {"un scanner", 1, 9, "S K A N AI\" R"},
      {"scanner", 0, 1, "S K A N EI\""},
      {"le challenger", 1, 9, "CH\" A L AI\" N D J OE\" R"},
      {"pour challenger", 1, 1, "CH\" A L AN\" J EI\""},
      // donc: with its k, without it after a verb with no subject
      {"je pense donc je suis", 2, 105, "D ON\" K"},
      {"dis donc", 1, 68, "D ON\""},
      {"viens donc", 1, 68, "D ON\""},
      {"donc il vient", 0, 105, "D ON\" K"},
      {"le christ", 1, 109, "K R I S T"},  // without its st after Jésus: below
      // bis: the adverb, the adjective after a noun
      {"le douze bis", 2, 68, "B I S"},
      {"du pain bis", 2, 18, "B I"},
      {"bis", 0, 68, "B I S"},
  };
  expect_readings(cases);
}

TEST_F(F2sCategories, OpenWordsSettledByTheirNeighbours) {
  // Sentences of category_dev.txt: the words the lexicon leaves open
  // (que, leur, l', the endings of morphology.txt) and the unknown words.
  struct Case {
    const char* text;
    int word;
    int category;
  };
  const Case cases[] = {
      {"je pense que tu as raison", 2, 91},       // que after a verb: a conjunction
      {"je ne pense pas que tu mentes", 4, 91},   // after a verb and pas
      {"il ne mange que du pain", 3, 68},         // ne ... que
      {"le livre que tu lis", 2, 50},             // the relative pronoun
      {"il leur parle", 1, 46},                   // leur before a verb
      {"leur maison", 0, 27},                     // the determiner
      {"je liy aime", 1, 46},                     // l' after a subject pronoun
      {"liy arbre", 0, 25},
      {"la porte est fermée", 3, 104},            // -ée after être: a participle
      {"la journée", 1, 10},                      // after a determiner: a noun
      {"la porte fermée", 2, 104},                // after a noun
      {"le boucher", 1, 10},                      // -er after a determiner
      {"il faut parler", 2, 5},                   // else a verb
      {"il parle doucement", 2, 68},              // -ment: an adverb
      {"le moment", 1, 10},                       // a noun after a determiner
      {"en marchant", 1, 108},                    // -ant after en: the gerund
      {"un restaurant", 1, 10},
      {"les oiseaux picorent", 2, 5},            // -ent after a noun: a verb
      {"nous parlons", 1, 5},                     // -ons after nous
      {"les maisons", 1, 10},
      {"le professeur explique la leçon", 2, 5},  // -ique between a noun and a determiner
      {"la politique", 1, 10},
      {"un homme riche achète une voiture", 3, 5},
      {"le président parle aux journalistes", 2, 5},
      {"elle est partie", 2, 104},                // est before pass 2 counts as être
      {"le chien dort", 2, 5},                    // a determiner and a noun open the sentence
      {"le petit garçon pleure", 3, 5},
      {"un chat dort", 2, 5},
      {"je te remercie", 2, 5},                   // -ie after a pronoun: a verb
      {"le chien aboie", 2, 5},                   // after a noun
      {"la sortie", 1, 10},                       // after a determiner: a noun
      {"elle est sortie", 2, 104},                // after être: a participle
      {"le vent souffle fort", 3, 71},            // fort after a verb: an adverb
      {"un homme fort", 2, 18},
      {"une femme élégante traverse la rue", 2, 18},  // an adjective before the verb
      {"une femme élégante traverse la rue", 3, 5},
      {"serre la vis", 0, 6},                       // the first word before a determiner
      {"pour prendre", 1, 5},                       // -re after a preposition
      {"il a visité", 2, 104},                      // -ité after avoir
      {"la qualité", 1, 10},
      {"il a faim", 1, 3},
      {"qui a faim", 1, 3},
      {"elle en veut", 1, 56},                      // en: the pronoun after a subject pronoun
      {"il y en a", 2, 56},
      {"en ville", 0, 47},                          // else the preposition
      {"en marchant", 0, 47},
  };
  for (const Case& c : cases) {
    sentence(c.text);
    EXPECT_EQ(category(c.word), c.category) << c.text;
  }
}

TEST_F(F2sCategories, UnknownVerbFormsByTheirEndings) {
  // Inflected verbs the lexicon lacks: their endings give them a verb or a
  // verb-or-noun class that the neighbours settle; the nouns of the same
  // endings stay nouns.
  struct Case {
    const char* text;
    int word;
    int category;
  };
  const Case cases[] = {
      {"les enfants jouaient dans le jardin", 2, 5},
      {"vous chantiez", 1, 5},
      {"il mangera", 1, 1},
      {"les prix augmenteront", 2, 1},
      {"le chien dort", 2, 5},
      {"mon frère dort", 2, 5},
      {"il dort", 1, 5},
      {"le port", 1, 10},
      {"le film commence", 2, 5},
      {"il commence", 1, 5},
      {"la présence", 1, 10},
      {"elle pense à toi", 1, 5},
      {"la dépense", 1, 10},
      {"une caméra", 1, 10},
  };
  for (const Case& c : cases) {
    sentence(c.text);
    EXPECT_EQ(category(c.word), c.category) << c.text;
  }
}

class F2sCategoriesSetN : public F2sCategories {
 protected:
  F2sCategoriesSetN() : F2sCategories(true) {}
};

TEST_F(F2sCategoriesSetN, EveryOpenWordIsSettledWithTableSetN) {
  // Table set n's open words are those of condition set 287: every open
  // class, so the analysis rules and the default pairs settle le/la/les,
  // que and the endings' classes as with table set a.
  struct Case {
    const char* text;
    int word;
    int category;
  };
  const Case cases[] = {
      {"les enfants arrivent", 0, 25}, {"il la regarde", 1, 46},   {"le chien dort", 2, 5},
      {"je pense que tu viens", 2, 91}, {"la porte", 1, 10},       {"il porte", 1, 5},
      {"le president", 1, 9},          {"ils president", 1, 1},    {"la journee", 1, 10},
      {"un malade", 1, 10},            {"il parle doucement", 2, 68},
      // a is avoir or (its accent dropped) à
      {"il a faim", 1, 3},             {"il y a", 2, 3},           {"il va a la gare", 2, 57},
      {"la fermee", 1, 10},            {"la porte est fermee", 3, 104},
      {"je sens le vent", 1, 1},  // sens is no name looked up before the words
  };
  for (const Case& c : cases) {
    sentence(c.text);
    EXPECT_EQ(category(c.word), c.category) << c.text;
    for (int w = 0; w < context_->wordCount; ++w) {
      EXPECT_FALSE(category(w) >= 110 && category(w) <= 364) << c.text << ": word " << w << " left open";
    }
  }
}

// A sentence (UTF-8) through the module's analysis passes, after the
// sentence before it is shifted into the context lists; false when the
// passes refuse it.
bool analyse_text(SycProcess* engine, F2sContext* c, const std::string& utf8) {
  F2sShiftContexts(c, 0);
  const std::string text = kvx::test::F2sCp437(utf8);
  PStrFromC(c->sentence, sizeof c->sentence, text.c_str());
  PStrFromC(c->sentenceText, sizeof c->sentenceText, text.c_str());
  return F2sAnalyseSentence(engine, c) == 1;
}

// The marks of a sentence (UTF-8) through the module's passes.
std::vector<int> sentence_marks(SycProcess* engine, F2sContext* c, const std::string& utf8) {
  std::vector<int> marks;
  if (!analyse_text(engine, c, utf8)) return marks;
  F2sSentencePhones(engine, c);
  for (int w = 0; w < c->wordCount; ++w) marks.push_back(c->wordMarks[w].mark);
  return marks;
}

// The words of a sentence (UTF-8) after the module's passes, with " |"
// after the last word of each breath group but the sentence's last.
std::string sentence_groups(SycProcess* engine, F2sContext* c, const std::string& utf8) {
  if (!analyse_text(engine, c, utf8)) return "";
  F2sSentencePhones(engine, c);
  std::string out;
  int g = 0;
  for (int w = 0; w < c->wordCount; ++w) {
    char word[F2S_PSTR_SIZE];
    PStrToC(c->words[w].text, word, sizeof word);
    if (!out.empty()) out += ' ';
    out += word;
    for (; g < c->groupLast && c->breathGroups[g].last == w; ++g) out += " |";
  }
  return out;
}

TEST_F(F2sCategories, DatesHoldTogether) {
  // The weekdays and months are the date nouns (49): a date is one group
  // that ends after its month when a noun or a name follows it, and a group
  // ends between a noun and the weekday after it. (The end between the
  // subject name and its verb is a run-on end.)
  struct Case {
    const char* text;
    const char* groups;
  };
  const Case cases[] = {
      {"le lundi 3 mars Paul viendra.", "le lundi 3 mars | paul | viendra .."},
      {"le 3 mars Paul viendra.", "le 3 mars | paul | viendra .."},
      {"la réunion lundi.", "la r\x82union | lundi .."},
      {"nous partirons le lundi 3 mars à Paris.", "nous partiron le lundi 3 mars | \x85 pariwz .."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sentence_groups(engine(), context_, c.text), c.groups) << c.text;
  }
  sentence(std::string("le lundi 3 mars"));
  EXPECT_EQ(category(1), 49);
  EXPECT_EQ(category(3), 49);
}

TEST_F(F2sCategories, AnUnknownWordAfterANameIsItsVerb) {
  // Through the whole sentence analysis: the capital makes the name.
  ASSERT_TRUE(analyse_text(engine(), context_, "Pierre chante."));
  EXPECT_EQ(category(0), 109);
  EXPECT_EQ(category(1), 5);
  ASSERT_TRUE(analyse_text(engine(), context_, "Pierre mange une pomme."));
  EXPECT_EQ(category(1), 5);
}

TEST_F(F2sCategories, ChristAfterJesus) {
  // The hyphen of Jésus-Christ parts the words; christ after the name is
  // said without its st.
  ASSERT_TRUE(analyse_text(engine(), context_, "Jésus-Christ est né."));
  ASSERT_GE(context_->wordCount, 2);
  EXPECT_EQ(category(0), 109);
  EXPECT_EQ(lex(1), "K R I");
  ASSERT_TRUE(analyse_text(engine(), context_, "le Christ."));
  EXPECT_EQ(lex(1), "K R I S T");
}

TEST_F(F2sCategories, AQuestionsInvertedVerbEndsItsPhrase) {
  // 516: the verb before its subject pronoun takes the mark of an
  // interrogative phrase's end.
  const std::vector<int> marks = sentence_marks(engine(), context_, "vient-il demain ?");
  ASSERT_GE(marks.size(), 3u);
  EXPECT_EQ(marks[0], 30);
}

TEST_F(F2sCategories, ThePronounEnLinksToItsVerb) {
  // en read as the pronoun (56) keeps the liaison n before its verb.
  sentence_marks(engine(), context_, "j'en ai assez.");
  ASSERT_GE(context_->wordCount, 3);
  EXPECT_EQ(category(1), 56);
  EXPECT_EQ(lex(2), "NL\" EI\"");  // NL": the liaison n
  sentence_marks(engine(), context_, "il part en avion.");
  ASSERT_GE(context_->wordCount, 4);
  EXPECT_EQ(category(2), 47);
  EXPECT_EQ(lex(3).rfind("NL\" ", 0), 0u) << lex(3);
}

TEST_F(F2sCategories, ConditionSetsOfOneMeaningForEveryPass) {
  // 444 is the conjugated verbs for the analysis, the marking and the
  // breath groups; 516 the verbs a subject pronoun follows in a question.
  words({{"vient", "VYIN\"", 1}, {"chat", "CH\"A", 9}, {"il", "IL", 46}});
  EXPECT_TRUE(WordInClass(444, 0, context_));
  EXPECT_FALSE(WordInClass(444, 1, context_));
  EXPECT_TRUE(WordInClass(516, 0, context_));
  EXPECT_FALSE(WordInClass(516, 2, context_));
}

TEST_F(F2sCategories, SelectAlternative) {
  struct Case {
    const char* lex;
    int n;
    int alternatives;
    const char* kept;
  };
  const Case cases[] = {
      {"fi-s;l;", 1, 3, "fis"},  {"fi-s;l;", 2, 3, "fil"},      {"fi-s;l;", 3, 3, "fi"},
      {"a;b;c;d;", 4, 4, "d"},   {"a;b;c;d;", 4, 3, ""},        {"-ab;c;", 1, 3, "ab"},
      {";x-y;", 1, 3, "xy"},     {"common-", 1, 3, "common"},
  };
  for (const Case& c : cases) {
    PStr lex[F2S_PSTR_SIZE];
    PStrFromC(lex, sizeof lex, c.lex);
    SelectAlternative(engine(), lex, c.n, c.alternatives);
    char out[F2S_PSTR_SIZE];
    PStrToC(lex, out, sizeof out);
    EXPECT_STREQ(out, c.kept) << c.lex << " " << c.n;
  }
}

TEST_F(F2sCategories, DropAlternativesAndFinalCorrections) {
  words({{"x", "PAR", 147}, {"y", "A", 146}, {"z", "A", 144}});
  PStrFromC(context_->words[0].lex.get(), F2S_PSTR_SIZE, "par-a;b;");
  PStrFromC(context_->words[1].lex.get(), F2S_PSTR_SIZE, "i;");
  DropAlternatives(context_);
  EXPECT_EQ(category(0), 12);
  EXPECT_EQ(category(1), 109);
  EXPECT_EQ(category(2), 10);
  char out[F2S_PSTR_SIZE];
  PStrToC(context_->words[0].lex.get(), out, sizeof out);
  EXPECT_STREQ(out, "para");
  PStrToC(context_->words[1].lex.get(), out, sizeof out);
  EXPECT_STREQ(out, "i;");
  words({{"\x85", "A", 93}, {"au", "AU\"", 94}, {"\x85", "A", 99}, {"de", "DES\"", 93}});
  FinalCategoryCorrections(context_);
  EXPECT_EQ(category(0), 91);
  EXPECT_EQ(category(1), 91);
  EXPECT_EQ(category(2), 91);
  EXPECT_EQ(category(3), 93);
}

TEST_F(F2sCategories, SemanticFieldRecords) {
  // Field 1 (the family) has "*p{AB}r" (the whole word) and "fr{AB}r" (a
  // beginning).
  words({{"x", "IKS", 9}, {"pere", "PAI\"R", 9}, {"peres", "PAI\"RS", 9}, {"frere", "FRAI\"RES\"", 9}});
  context_->currentWord = 0;
  EXPECT_EQ(SemanticFieldScore(engine(), 1, false, context_), 2);
  context_->currentWord = 1;  // the word being disambiguated is left out
  EXPECT_EQ(SemanticFieldScore(engine(), 1, false, context_), 1);
  EXPECT_EQ(SemanticFieldScore(engine(), 0, false, context_), 0);
  EXPECT_EQ(SemanticFieldScore(engine(), 99, false, context_), 0);
}

TEST_F(F2sCategories, CategoryTags) {
  const std::pair<int, const char*> cases[] = {{7, "vi"},  {10, "n"},   {36, "pi"}, {49, "s"},   {67, "ng"},
                                               {84, "pj"}, {83, "po"},  {74, "pp"}, {108, "pr"}, {106, "np"},
                                               {16, "v"},  {20, "a"},   {45, "d"},  {55, "p"},   {70, "av"},
                                               {77, "ps"}, {88, "nb"},  {95, "sb"}, {256 + 9, "n"}};
  for (const auto& [c, tag] : cases) {
    PStr out[4] = {0};
    CategoryTag(c, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), tag) << c;
  }
  PStr out[4] = {1, 'z'};
  CategoryTag(150, out);
  EXPECT_EQ(out[0], 1);  // no tag: unchanged
}

// --- the builder's layout of the rules and fields ---

std::string classes_source(const std::string& body) { return "[classes 700]\n200: 0\n680: 0\n" + body; }

TEST(F2sAmbiguitySource, RulesInTheirClassSlotsAndResults) {
  const std::string source = classes_source(
      "[ambiguity]\nclass 210\n680 | - | => 9 2\ndefault => 2 1\nclass 216\n@2:1:2 | 200 | 680 => 1 2\n"
      "default => 9 1\n[semfields]\nfield 2\n*PAI\"R\nFRAI\"R\n");
  for (const char set : {'a', 'n'}) {
    RdmTableFiles files;
    RdmSourceError error;
    ASSERT_TRUE(rdm_compile_files({{"s.txt", source}}, set, &files, &error)) << error.line << ": " << error.what;
    int first = 0, last = 0;
    // Class 216 has 21 slots in table set a, 4 in table set n: its default
    // sits in the last.
    ASSERT_TRUE(f2s_class_rules(set, 216, 1000, &first, &last));
    EXPECT_EQ(files.ambirl.size(), static_cast<size_t>(last) * 24) << set;
    const uint8_t* rule = files.ambirl.data() + (first - 1) * 24;
    EXPECT_EQ(rule[18], 200);
    EXPECT_EQ(kvx::get_le16(rule + 10), 680);
    EXPECT_EQ(rule[19], 2);
    EXPECT_EQ(rule[22], 3);  // results: (9 2) (2 1) (1 2) (9 1)
    EXPECT_EQ(files.ambirl[(last - 1) * 24 + 19], 255);
    EXPECT_EQ(files.ambirl[(last - 1) * 24 + 22], 4);
    EXPECT_EQ(files.ambirl[(first) * 24 + 19], 254) << "an unused slot never fires";
  }
}

TEST(F2sAmbiguitySource, Refusals) {
  struct Case {
    const char* body;
    const char* what;
  };
  const Case cases[] = {
      {"[ambiguity]\nclass 213\n680 | - | => 9 2\n", "does not end in its default rule"},
      {"[ambiguity]\nclass 213\n680 | - | => 9 2\n680 | - | => 9 1\ndefault => 2 1\n", "more rules than its 2 slots"},
      {"[ambiguity]\nclass 255\ndefault => 2 1\n", "class header"},
      {"[ambiguity]\nclass 210\n| 700 | => 9 2\ndefault => 2 1\n", "own condition set must be 1-255"},
      {"[analysis]\n1 2 3 4 5 | 6 | => 9\n", "at most 4 left"},
      {"[analysis]\n| 6 | => 300\n", "bad result"},
      {"[semfields]\nfield 10\nA\nB\n", "more records than its 1 slots"},
      {"[semfields]\nA\n", "before its field"},
  };
  for (const Case& c : cases) {
    RdmTableFiles files;
    RdmSourceError error;
    EXPECT_FALSE(rdm_compile_files({{"s.txt", classes_source(c.body)}}, 'a', &files, &error)) << c.body;
    EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
  }
}

std::vector<std::pair<std::string, std::string>> project_sources() {
  std::vector<std::pair<std::string, std::string>> sources;
  for (const char* name : {"cutting.txt", "sets.txt", "classes.txt", "phones.txt", "rules.txt", "morphology.txt",
                           "lexicon.txt", "liaison.txt", "breath.txt", "analysis.txt", "homographs.txt",
                           "marks.txt"}) {
    sources.emplace_back(name, kvx::test::file_text(std::string(KVX_SOURCE_DIR) + "/seilune/file2sp/data/" + name));
  }
  return sources;
}

// The tested condition sets the sources compiled for one table set lack.
std::vector<int> absent_sets(const std::vector<std::pair<std::string, std::string>>& sources, char set) {
  RdmTableFiles files;
  RdmSourceError error;
  EXPECT_TRUE(rdm_compile_files(sources, set, &files, &error)) << error.file << ":" << error.line << ": " << error.what;
  return rdm_absent_tested_sets(files, set);
}

TEST(F2sAmbiguitySource, TheProjectsSourcesGiveEveryTestedConditionSetItsMembers) {
  const auto sources = project_sources();
  for (const char set : {'a', 'n'}) EXPECT_EQ(absent_sets(sources, set), std::vector<int>{}) << "table set " << set;
}

// A set the breath groups test, its row taken out or left without members
// (in both table sets or in one), is refused.
TEST(F2sAmbiguitySource, ATestedSetWithoutMembersIsRefused) {
  struct Case {
    const char* row;
    const char* replacement;
    std::vector<int> absentA, absentN;
  };
  const Case cases[] = {
      {"\n3: 109\n", "\n", {3}, {3}},
      {"\n3: 109\n", "\n3:\n", {3}, {3}},
      {"\n-/153: 31 57\n", "\n", {}, {153}},
      {"\n595/841: 68 71 72 73\n", "\n-/841: 68\n", {595}, {}},
  };
  for (const Case& c : cases) {
    auto sources = project_sources();
    std::string& breath = sources[8].second;
    const size_t at = breath.find(c.row);
    ASSERT_NE(at, std::string::npos) << c.row;
    breath.replace(at, std::strlen(c.row), c.replacement);
    EXPECT_EQ(absent_sets(sources, 'a'), c.absentA) << c.row;
    EXPECT_EQ(absent_sets(sources, 'n'), c.absentN) << c.row;
  }
}

}  // namespace
