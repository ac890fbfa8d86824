// The Italian rule scanner through the word hook: a word buffer in, the
// output cells (word, punct, bracket, tag, xsc, eos, comment, pause) and
// the alignment table out; the edge cases of the rule, word and unit
// scanners and of the reading-style switches; every byte in every start
// condition; hostile input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/arnello/preproc/ippi_scan.h"

namespace {

using ippi_test::Scan;

struct ScanCase {
  const char* input;  // words separated by blanks
  std::vector<std::string> cells;
  std::vector<int> alignment;
};

void check(const std::vector<ScanCase>& cases) {
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.input);
    Scan scan;
    scan.run(c.input);
    EXPECT_EQ(scan.cells(), c.cells);
    EXPECT_EQ(scan.alignment(), c.alignment);
    EXPECT_EQ(scan.context().resume_at, -1) << scan.log();
  }
}

// The edge cases of the rules, in the order of the rule list.
TEST(IppiScanner, EdgeCases) {
  check({
      {"Dr. Rossi",
       {"word=dottor:comment=_TITLE_:", "word=rossi:comment=_WORD_:"},
       {1, 1}},
      {"ecc. e altro",
       {"word=eccetera:comment=_TITLE_:", "word=e:comment=_WORD_:", "word=altro:comment=_WORD_:"},
       {1, 1, 1}},
      {"ecc. Poi",
       {"word=eccetera:comment=_TITLE_:", "word=poi:comment=_WORD_:"},
       {1, 1}},
      {"ecc.(nota)",
       {"word=eccetera:comment=_TITLE_:", "punct=(:comment=_PUNCT_:", "word=nota:comment=_WORD_:", "punct=):comment=_PUNCT_:"},
       {4}},
      {"A. B. Rossi",
       {"word=\xE0:comment=_INITIALS_:", "word=b\xEC:comment=_INITIALS_:", "word=rossi:comment=_WORD_:"},
       {1, 1, 1}},
      {"3,5 km",
       {"bracket=(:", "word=tre:tag=FW:comment=_CARDINAL_:", "word=virgola:tag=FW:comment=_CARDINAL_:", "word=cinque:tag=FW:comment=_CARDINAL_:", "bracket=):", "word=chilometri:comment=_NUMBER_UNIT_:"},
       {5, 1}},
      {"1 km",
       {"word=un:tag=FW:comment=_CARDINAL_:", "word=chilometro:comment=_NUMBER_UNIT_:"},
       {1, 1}},
      {"21 km",
       {"word=ventun:tag=FW:comment=_CARDINAL_:", "word=chilometri:comment=_NUMBER_UNIT_:"},
       {1, 1}},
      {"1/10",
       {"bracket=(:", "word=uno:tag=FW:comment=_DATES_:", "word=ottobre:comment=_DATES_:", "bracket=):"},
       {4}},
      {"2/3",
       {"word=due:tag=FW:comment=_HALF_:", "word=terzi:comment=_HALF_:"},
       {2}},
      {"1/13",
       {"word=uno:tag=FW:comment=_CARDINAL_:", "word=barra:tag=FW:comment=_SYMBOL_:", "word=tredici:tag=FW:comment=_CARDINAL_:"},
       {3}},
      {"12:30",
       {"bracket=(:", "word=mezzogiorno:comment=_HOUR_:", "word=e:comment=_HOUR_:", "word=mezza:comment=_HOUR_:", "bracket=):"},
       {5}},
      {"24:00",
       {"bracket=(:", "word=ventiquattro:tag=FW:comment=_DURATION_:", "word=ore:comment=_DURATION_:", "bracket=):"},
       {4}},
      {"1:20:30",
       {"bracket=(:", "word=una:tag=FW:comment=_DURATION_:", "word=ora:comment=_DURATION_:", "word=venti:tag=FW:comment=_DURATION_:", "word=minuti:comment=_DURATION_:", "word=trenta:tag=FW:comment=_DURATION_:", "word=secondi:comment=_DURATION_:", "bracket=):"},
       {8}},
      {"25:61",
       {"word=venticinque:tag=FW:comment=_CARDINAL_:", "punct=::comment=_PUNCT_:", "word=sessantuno:tag=FW:comment=_CARDINAL_:"},
       {3}},
      {"http://a",
       {"word=akka:comment=_WORD_:", "word=t\xEC:comment=_WORD_:", "word=t\xEC:comment=_WORD_:", "word=p\xEC:comment=_WORD_:", "word=due:tag=FW:comment=_SYMBOL_:", "word=punti:tag=FW:comment=_SYMBOL_:", "word=barra:tag=FW:comment=_SYMBOL_:", "word=barra:tag=FW:comment=_SYMBOL_:", "word=a:comment=_WORD_:"},
       {9}},
      {"....",
       {"punct=...:eos=yes:"},
       {1}},
      {".....",
       {"punct=.:eos=maybe:"},
       {1}},
      {"\\P++ !!!",
       {"comment=_GARBAGE_:", "word=punto:tag=FW:comment=_SYMBOL_:", "word=esclamativo:tag=FW:comment=_SYMBOL_:", "word=punto:tag=FW:comment=_SYMBOL_:", "word=esclamativo:tag=FW:comment=_SYMBOL_:", "punct=!:eos=yes:"},
       {1, 5}},
      {"\\S++ a,b",
       {"comment=_GARBAGE_:", "word=\xE0:comment=_SPELLED_:", "word=virgola:comment=_SPELLED_:", "comment=_PUNCT_:pause=10:", "word=b\xEC:comment=_SPELLED_:", "comment=_GARBAGE_:"},
       {1, 4, 1}},
      {"S.p.A.",
       {"word=spa:xsc=Essepi'a:comment=_INITIALS_:"},
       {1}},
      {"Gent.mo Sig.",
       {"word=gentilissimo:comment=_TITLE_:", "word=signor:comment=_TITLE_:"},
       {1, 1}},
      {"XXIII",
       {"word=ventitreesimo:tag=FW:comment=_CARDINAL_:"},
       {1}},
      {"XXIV",
       {"word=xxiv:comment=_WORD_:"},
       {1}},
      {"Luigi XII",
       {"word=luigi:comment=_WORD_:", "word=dodicesimo:tag=FW:comment=_CARDINAL_:"},
       {1, 1}},
      {"l'anno",
       {"word=l':comment=_WORD_:", "word=anno:comment=_WORD_:"},
       {2}},
      {"90 km/h",
       {"word=novanta:tag=FW:comment=_CARDINAL_:", "word=chilometri:comment=_NUMBER_UNIT_:", "word=all':comment=_NUMBER_UNIT_:", "word=ora:comment=_NUMBER_UNIT_:"},
       {1, 3}},
      {"5 m-2",
       {"word=cinque:tag=FW:comment=_CARDINAL_:", "word=metri:comment=_NUMBER_UNIT_:", "word=alla:comment=_NUMBER_UNIT_:", "word=meno:comment=_NUMBER_UNIT_:", "word=due:comment=_NUMBER_UNIT_:"},
       {1, 4}},
      {"IBM",
       {"word=\xEC:comment=_WORD_:", "word=b\xEC:comment=_WORD_:", "word=emme:comment=_WORD_:"},
       {3}},
      {"ONU",
       {"word=onu:xsc=Onu:comment=_WORD_:"},
       {1}},
      {"perche'",
       {"word=perch\xE9:comment=_WORD_:"},
       {1}},
  });
}

// Numbers, amounts, addresses and the rest of the rule families.
TEST(IppiScanner, RuleFamilies) {
  check({
      {"12.5",
       {"word=dodici:tag=FW:comment=_CARDINAL_:", "word=punto:tag=FW:comment=_WORD_:", "word=cinque:tag=FW:comment=_WORD_:"},
       {3}},
      {"1.000.000",
       {"bracket=(:", "word=un:tag=FW:comment=_CARDINAL_:", "word=milione:tag=FW:comment=_CARDINAL_:", "bracket=):"},
       {4}},
      {"5-6",
       {"word=da:comment=_CARDINAL_:", "word=cinque:tag=FW:comment=_CARDINAL_:", "word=a:comment=_CARDINAL_:",
        "word=sei:tag=FW:comment=_CARDINAL_:"},
       {4}},
      {"Rossi.",
       {"word=rossi:comment=_WORD_:", "punct=.:eos=yes:"},
       {2}},
      {"fine. Poi",
       {"word=fine:comment=_WORD_:", "punct=.:eos=yes:", "word=poi:comment=_WORD_:"},
       {2, 1}},
      {"Sig. Rossi",
       {"word=signor:comment=_TITLE_:", "word=rossi:comment=_WORD_:"},
       {1, 1}},
      {"5 - 3",
       {"word=cinque:tag=FW:comment=_CARDINAL_:", "word=a:comment=_CARDINAL_:", "word=tre:tag=FW:comment=_CARDINAL_:"},
       {1, 1, 1}},
      {"5 - 3 = 2",
       {"word=cinque:tag=FW:comment=_CARDINAL_:", "word=meno:tag=FW:comment=_MATH_:", "word=tre:tag=FW:comment=_CARDINAL_:",
        "word=uguale:tag=FW:comment=_MATH_:", "word=due:tag=FW:comment=_CARDINAL_:"},
       {1, 1, 1, 1, 1}},
      {"Pag. 5",
       {"word=pagina:tag=FW:comment=_WORD_:", "word=cinque:tag=FW:comment=_CARDINAL_:"},
       {1, 1}},
      {"tel. 0123456",
       {"word=telefono:comment=_TEL_NUMMBER_:", "punct=::comment=_PUNCT_:", "word=zero:tag=FW:comment=_TEL_NUMMBER_:", "word=uno:tag=FW:comment=_TEL_NUMMBER_:", "word=due:tag=FW:comment=_TEL_NUMMBER_:", "word=tre:tag=FW:comment=_TEL_NUMMBER_:", "word=quattro:tag=FW:comment=_TEL_NUMMBER_:", "word=cinque:tag=FW:comment=_TEL_NUMMBER_:", "word=sei:tag=FW:comment=_TEL_NUMMBER_:"},
       {1, 8}},
      {"100$",
       {"bracket=(:", "word=cento:tag=FW:comment=_MONEY_:", "word=d\xF2llari:comment=_MONEY_:", "bracket=):"},
       {4}},
      {"30 gradi C",
       {"word=trenta:tag=FW:comment=_CARDINAL_:", "word=gradi:comment=_NUMBER_DEGREE_:", "word=Celsius:comment=_NUMBER_DEGREE_:"},
       {1, 1, 1}},
      {"5 Lit.",
       {"word=cinque:tag=FW:comment=_CARDINAL_:", "bracket=(:", "word=lire:comment=_NUMBER_DEGREE_:", "word=italiane:comment=_NUMBER_DEGREE_:", "bracket=):"},
       {1, 4}},
      {"20 \xB0" "C",
       {"word=venti:tag=FW:comment=_CARDINAL_:", "word=gradi:comment=_NUMBER_UNIT_:", "word=celsius:comment=_NUMBER_UNIT_:"},
       {1, 2}},
      {"www.google.com,",
       {"word=doppiavudoppiavudoppiavupunto:comment=_WEB_:", "bracket=(:", "word=google:comment=_WEB_:", "word=punto:tag=FW:comment=_WEB_:", "word=com:comment=_WEB_:", "bracket=):", "punct=,:comment=_PUNCT_:"},
       {7}},
      {"a@b.it",
       {"bracket=(:", "word=\xE0:comment=_WEB_:", "word=chiocciola:tag=FW:comment=_WEB_:", "word=b\xEC:comment=_WEB_:", "word=punto:tag=FW:comment=_WEB_:", "word=\xEC:comment=_WEB_:", "word=t\xEC:comment=_WEB_:", "bracket=):"},
       {8}},
      {"1990-1995",
       {"word=dal:comment=_DATE_2_YEARS_:", "bracket=(:", "word=mille:tag=FW:comment=_DATE_2_YEARS_:", "bracket=):",
        "word=nove:tag=FW:comment=_DATE_2_YEARS_:", "word=cento:tag=FW:comment=_DATE_2_YEARS_:",
        "word=novanta:tag=FW:comment=_DATE_2_YEARS_:", "word=al:comment=_DATE_2_YEARS_:", "bracket=(:",
        "word=mille:tag=FW:comment=_DATE_2_YEARS_:", "bracket=):", "word=nove:tag=FW:comment=_DATE_2_YEARS_:",
        "word=cento:tag=FW:comment=_DATE_2_YEARS_:", "word=novantacinque:tag=FW:comment=_DATE_2_YEARS_:"},
       {14}},
      {"02 123456",
       {"bracket=(:", "bracket=(:", "word=zero:tag=FW:comment=_TEL_NUMMBER_:", "word=due:tag=FW:comment=_TEL_NUMMBER_:", "bracket=):", "word=uno:tag=FW:comment=_TEL_NUMMBER_:", "word=due:tag=FW:comment=_TEL_NUMMBER_:", "word=tre:tag=FW:comment=_TEL_NUMMBER_:", "word=quattro:tag=FW:comment=_TEL_NUMMBER_:", "word=cinque:tag=FW:comment=_TEL_NUMMBER_:", "word=sei:tag=FW:comment=_TEL_NUMMBER_:", "bracket=):"},
       {3, 9}},
      {"3a",
       {"word=terza:tag=FW:comment=_ORDINAL_:"},
       {1}},
      {"2.0.1",
       {"word=due:tag=FW:comment=_SPELL_:", "word=zero:tag=FW:comment=_SPELL_:", "word=uno:tag=FW:comment=_SPELL_:"},
       {3}},
      {"1,5E-3",
       {"bracket=(:", "bracket=(:", "word=uno:tag=FW:comment=_REAL_E_:", "word=virgola:tag=FW:comment=_REAL_E_:", "word=cinque:tag=FW:comment=_REAL_E_:", "bracket=):", "word=per:comment=_REAL_E_:", "word=dieci:comment=_REAL_E_:", "word=alla:comment=_REAL_E_:", "word=meno:tag=FW:comment=_REAL_E_:", "word=tre:tag=FW:comment=_REAL_E_:", "bracket=):"},
       {12}},
      {"a\x01\x02" "b",
       {"word=a:comment=_WORD_:", "comment=_GARBAGE_:", "word=b\xEC:comment=_WORD_:"},
       {3}},
  });
}

// Sentence ends after titles, and what the punctuation level reads aloud.
TEST(IppiScanner, SentenceEndsAndPunctuation) {
  check({
      {"fine. Poi", {"word=fine:comment=_WORD_:", "punct=.:eos=yes:", "word=poi:comment=_WORD_:"}, {2, 1}},
      {"Sig. Rossi", {"word=signor:comment=_TITLE_:", "word=rossi:comment=_WORD_:"}, {1, 1}},
      {"Mr. Smith", {"word=mister:comment=_TITLE_:", "word=smith:comment=_WORD_:"}, {1, 1}},
      {"Rossi.", {"word=rossi:comment=_WORD_:", "punct=.:eos=yes:"}, {2}},
      {"\\P+ (a)",
       {"comment=_GARBAGE_:", "word=aperta:tag=FW:comment=_SYMBOL_:", "word=parentesi:tag=FW:comment=_SYMBOL_:",
        "punct=(:comment=_PUNCT_:", "word=a:comment=_WORD_:", "word=chiusa:tag=FW:comment=_SYMBOL_:",
        "word=parentesi:tag=FW:comment=_SYMBOL_:", "punct=):comment=_PUNCT_:"},
       {1, 7}},
      {"\\P++ fine.",
       {"comment=_GARBAGE_:", "word=fine:comment=_WORD_:", "word=punto:tag=FW:comment=_SYMBOL_:",
        "punct=.:eos=yes:"},
       {1, 3}},
      {"fine!?", {"word=fine:comment=_WORD_:", "punct=!:eos=yes:"}, {2}},
      {"#", {"word=numero:tag=FW:comment=_SYMBOL_:"}, {1}},
      {"_", {"comment=_GARBAGE_:"}, {1}},
  });
}

// The words of the scan's cells.
std::vector<std::string> words_of(const std::vector<std::string>& cells) {
  std::vector<std::string> words;
  for (const std::string& cell : cells) {
    if (cell.rfind("word=", 0) == 0) words.push_back(cell.substr(5, cell.find(':') - 5));
  }
  return words;
}

// Titles, unit words and fractions that the rules would otherwise read in
// another language are read in Italian.
TEST(IppiScanner, ForeignWordsAreReadInItalian) {
  const struct {
    const char* input;
    std::vector<std::string> words;
  } cases[] = {
      {"Pr. Rossi", {"professor", "rossi"}},   {"Sr. Rossi", {"signor", "rossi"}},
      {"Sr Rossi", {"signor", "rossi"}},       {"Sra Rossi", {"signora", "rossi"}},
      {"Srta Rossi", {"signorina", "rossi"}},  {"Sres Rossi", {"signori", "rossi"}},
      {"1 gal.", {"uno", "gallone"}},          {"5 gal.", {"cinque", "galloni"}},
      {"1 in.", {"uno", "pollice"}},           {"5 in.", {"cinque", "pollici"}},
      {"1 fr.", {"un", "franco"}},             {"5 fr.", {"cinque", "franchi"}},
      {"1/2", {"un", "mezzo"}},                {"3/2", {"tre", "mezzi"}},
      {"1/3", {"un", "terzo"}},                {"2/3", {"due", "terzi"}},
      {"1/4", {"un", "quarto"}},               {"3/4", {"tre", "quarti"}},
  };
  for (const auto& c : cases) EXPECT_EQ(words_of(ippi_test::scan(c.input)), c.words) << c.input;
}

// The reading-style switches open the rule list: they set the reading mode,
// hold their word's place with a placeholder, and \S chooses the spelling
// conditions.
TEST(IppiScanner, ReadingStyleSwitches) {
  check({
      {"\\R- XII", {"comment=_GARBAGE_:", "word=xii:comment=_WORD_:"}, {1, 1}},
      {"\\R++ V", {"comment=_GARBAGE_:", "word=quinto:tag=FW:comment=_CARDINAL_:"}, {1, 1}},
      {"\\S+ ab, \\N+",
       {"comment=_GARBAGE_:", "word=\xE0:comment=_SPELLED_:", "word=b\xEC:comment=_SPELLED_:",
        "punct=,:comment=_PUNCT_:", "comment=_GARBAGE_:", "word=barra:comment=_SPELLED_:",
        "word=rovesciata:comment=_SPELLED_:", "word=enne:comment=_SPELLED_:", "word=pi\xF9:comment=_SPELLED_:",
        "comment=_GARBAGE_:"},
       {1, 3, 5, 1}},
      {"\\S++ ab \\S-- cd",
       {"comment=_GARBAGE_:", "word=\xE0:comment=_SPELLED_:", "word=b\xEC:comment=_SPELLED_:", "comment=_GARBAGE_:",
        "comment=_GARBAGE_:", "word=C:comment=_WORD_:", "word=d\xEC:comment=_WORD_:"},
       {1, 2, 2, 2}},
      {"\\emotion{7} ciao", {"comment=_GARBAGE_:", "word=ciao:comment=_WORD_:"}, {1, 1}},
  });
  Scan scan;
  scan.run("\\D+{dm} \\N+{ord} \\P+ \\R* \\emotion{7} \\a");
  const PpxReadingMode& mode = scan.context().mode;
  EXPECT_STREQ(mode.date_order, "dm");
  EXPECT_STREQ(mode.number_format, "ord");
  EXPECT_EQ(mode.level[PPX_D], 3);
  EXPECT_EQ(mode.level_P, 1);
  EXPECT_EQ(mode.level_R, 1);
  EXPECT_EQ(mode.emotion, 7);
  EXPECT_EQ(mode.style, 5);
  EXPECT_EQ(scan.cells().size(), 6u);
  scan.run("\\u");
  EXPECT_EQ(scan.context().mode.level_P, 0);
  EXPECT_STREQ(scan.context().mode.date_order, "dm");
  EXPECT_EQ(scan.context().mode.emotion, 7);
}

// number_is_one and the reading mode belong to the task; a new scan starts
// in INITIAL, so a unit at the start of the next buffer is a word.
TEST(IppiScanner, StateAcrossScans) {
  Scan scan;
  scan.run("1");
  EXPECT_EQ(scan.context().number_is_one, 1);
  scan.run("km");
  EXPECT_EQ(scan.cells(), (std::vector<std::string>{"word=kappa:comment=_WORD_:", "word=emme:comment=_WORD_:"}));
  EXPECT_EQ(scan.context().number_is_one, 1);
  scan.run("2/3");
  EXPECT_EQ(scan.context().number_is_one, 1);
  scan.run("2,5");
  EXPECT_EQ(scan.context().number_is_one, 0);
  scan.run("\\P++");
  scan.run("!");
  EXPECT_EQ(scan.cells().size(), 3u);
}

// Every byte is matched by some rule in every start condition: no byte
// jams a scanner, and every scan reads its whole buffer.
TEST(IppiScanner, EveryByteInEveryCondition) {
  std::string all;
  std::vector<std::string> singles;
  for (int b = 1; b < 256; ++b) {
    if (b == ' ') continue;
    all += static_cast<char>(b);
    singles.emplace_back(1, static_cast<char>(b));
  }
  for (const char* before : {"", "5", "\\S++", "\\S+"}) {
    SCOPED_TRACE(before);
    Scan scan;
    std::vector<std::string> words = {before, all};
    scan.run_words(words);
    EXPECT_EQ(scan.context().resume_at, -1);
    // Each byte as a word of its own (after a number: "5" and the byte),
    // a few words per scan so that the cells do not run out.
    for (size_t first = 0; first < singles.size(); first += 16) {
      std::vector<std::string> each = {before};
      for (size_t i = first; i < singles.size() && i < first + 16; ++i) {
        each.push_back(std::string(before[0] == '5' ? "5" : "") + singles[i]);
      }
      scan.run_words(each);
      EXPECT_EQ(scan.context().resume_at, -1) << first;
    }
    EXPECT_EQ(scan.log().find("jammed"), std::string::npos) << scan.log();
  }
}

// Long digit strings, long words and long runs of initials: every reading
// stays within its bound and every cell within the word limit.
TEST(IppiScanner, HostileInput) {
  std::string initials;
  for (int i = 0; i < 300; ++i) initials += "W. ";
  const std::vector<std::string> inputs = {
      std::string(256, '9'), std::string(256, 'W'), initials + "Rossi", "1." + std::string(254, '5'),
      std::string(200, '9') + ",", "www." + std::string(250, 'a'), std::string(128, '1') + "/"};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 20));
    Scan scan;
    scan.run(input);
    const PpxContext& ctx = scan.context();
    EXPECT_GT(ctx.cell_count, ctx.inputs);
    EXPECT_LE(ctx.cell_count, ctx.instance->cell_limit);
    for (const std::string& cell : scan.cells()) {
      const size_t at = cell.find("word=");
      if (at == std::string::npos) continue;
      EXPECT_LT(cell.find(':', at) - at - 5, static_cast<size_t>(ctx.instance->max_word)) << cell;
    }
    EXPECT_EQ(scan.log().find("jammed"), std::string::npos) << scan.log();
  }
}

}  // namespace
