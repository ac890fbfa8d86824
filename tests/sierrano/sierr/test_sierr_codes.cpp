// Sentence text to codes: number words, word tokens and their classes,
// phonetic forms, category names, and the word classes the lexicon and
// the disambiguation rounds settle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sierrano/sierr/sierr_analysis.h"
#include "tests/sierrano/sierr/sierr_chain.h"

namespace {

using sierr::CodeList;
using sierr_test::code_words;

// The separator is left out while the result is still empty, so {"dos", "mil"} gives "dos, mil"
// with nothing in front.
std::string joined(const std::vector<std::string>& words, const char* by = ", ") {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : by) + w;
  return out;
}

// A comma in words separates two code words, while a joined form is a single one: "ciento, unmil"
// stands for two words, "dosmil" for one.
struct NumberCase {
  const char* digits;
  const char* words;
};

// The cases pin the irregular joints. Exactly 100 is "cien" but 101 starts with "ciento"; a
// thousands group of 1 is a bare "mil" (1001, 1001000), yet 101000 ends in "unmil"; a group of 1
// before six zeros keeps its "un". Leading zeros add nothing, and a string of zeros is one "cero".
TEST(SierrNumbers, DigitsBecomeNumberWordsOfClass120) {
  const NumberCase cases[] = {
      {"16", "diecis\u00e9is"},
      {"21", "veintiuno"},
      {"22", "veintid\u00f3s"},
      {"31", "treintaiuno"},
      {"99", "noventainueve"},
      {"100", "cien"},
      {"101", "ciento, uno"},
      {"500", "quinientos"},
      {"700", "setecientos"},
      {"1000", "mil"},
      {"1001", "mil, uno"},
      {"2000", "dosmil"},
      {"16000", "dieciseismil"},
      {"21000", "veintiunmil"},
      {"101000", "ciento, unmil"},
      {"1000000", "un, mill\u00f3n"},
      {"1001000", "un, mill\u00f3n, mil"},
      {"2000000", "dos, mill\u00f3nes"},
      {"1000000000", "mil, mill\u00f3nes"},
      {"2001000000", "dosmil, un, mill\u00f3nes"},
      {"123456789", "ciento, veintitr\u00e9s, mill\u00f3nes, cuatrocientos, cincuentaiseismil, setecientos, ochentainueve"},
      {"0", "cero"},
      {"000", "cero"},
      {"0001000", "mil"},
  };
  for (const NumberCase& c : cases) {
    auto codes = std::make_unique<CodeList<sierr::kCodesMax>>();
    auto classes = std::make_unique<CodeList<sierr::kWordsMax>>();
    codes->clear();
    classes->clear();
    const int written = sierr::sierr_read_number(c.digits, static_cast<int>(std::strlen(c.digits)), *codes, *classes);
    // Both lists start empty, so the returned count can be held against the whole length of codes.
    EXPECT_EQ(written, codes->n) << c.digits;
    const std::vector<std::string> words = code_words(codes->v);
    EXPECT_EQ(joined(words), c.words) << c.digits;
    // A word takes several codes, one per letter, but a single class, so the classes are counted
    // against the decoded words and not against codes->n.
    ASSERT_EQ(classes->n, static_cast<int>(words.size())) << c.digits;
    for (int i = 0; i < classes->n; ++i) EXPECT_EQ((*classes)[i], sierr::kClassNumber) << c.digits;
  }
}

struct TokenCase {
  const char* text;
  const char* words;            // the words after the sentence start, joined by ", "
  std::vector<int32_t> classes;  // every class, the sentence start's included
};

// The cases fix how marks are read. A dot between digit groups vanishes, a decimal comma becomes
// the word "coma" with an ordinary class, two dots give nothing and three give the ellipsis. A
// hyphen at a line end joins both halves. A capital gives 4305 except on the first word, so "Hoy"
// stays 4000 and "Toledo" does not; a lone capital such as X gets the class of numbers, 120.
TEST(SierrTextToCodes, TokensBecomeWordsWithTheirFirstClasses) {
  const TokenCase cases[] = {
      {"Hoy vimos Toledo.", "hoy, vimos, toledo, .", {4003, 4000, 4000, 4305, 4010}},
      {"vi la X ayer", "vi, la, x, ayer", {4003, 4000, 4000, 120, 4000}},
      {"3,5", "tres, coma, cinco", {4003, 120, 4000, 120}},
      {"1.000", "mil", {4003, 120}},
      {"1.000.000", "un, mill\u00f3n", {4003, 120, 120}},
      {"hola..", "hola", {4003, 4000}},
      {"hola...", "hola, ...", {4003, 4000, 4014}},
      {"sa-\n   bio", "sabio", {4003, 4000}},
      // A capital after an opening mark is not the sentence's first word.
      {"\u00bfQu\u00e9? \u00a1Ya!", "\u00bf, qu\u00e9, ?, \u00a1, ya, !", {4003, 4000, 4305, 4000, 4000, 4305, 4000}},
      {"\"no\" - s\u00ed -", "<q>, no, </q>, <d>, s\u00ed, </d>", {4003, 4030, 4000, 4031, 4016, 4000, 4017}},
      {"\u00c9XITO y ALBA", "\u00e9xito, y, alba", {4003, 4000, 4000, 4305}},
      {"a # b", "a, b", {4003, 4000, 4000}},
  };
  for (const TokenCase& c : cases) {
    auto a = std::make_unique<sierr::SierrAnalysis>();
    a->clear();
    const std::string text = sierr_test::cp437(c.text);
    // The length is that of the converted text: an accented letter takes two bytes in UTF-8 but
    // one in code page 437.
    sierr::sierr_text_to_codes(text.data(), static_cast<int>(text.size()), *a);
    std::vector<std::string> words = code_words(a->codes.v);
    // front() and erase() below need at least one word.
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "<start>") << c.text;
    words.erase(words.begin());
    EXPECT_EQ(joined(words), c.words) << c.text;
    // The start was erased from the words but its class 4003 stays in this list, so the expected
    // classes number one more than the expected words.
    EXPECT_EQ(std::vector<int32_t>(a->classes.v, a->classes.v + a->classes.n), c.classes) << c.text;
  }
}

TEST(SierrTextToCodes, ThirtyDigitsAreTwoNumbers) {
  auto a = std::make_unique<sierr::SierrAnalysis>();
  a->clear();
  const std::string text = "100000000000000000000000100000";
  sierr::sierr_text_to_codes(text.data(), static_cast<int>(text.size()), *a);
  // 24 digits (one hundred thousand trillions), then 100000.
  const std::vector<std::string> words = code_words(a->codes.v);
  // On the Spanish scale a trillón is 10^18, so 1 followed by 23 zeros is 100000 of them. The last
  // six digits start afresh as a number of their own.
  EXPECT_EQ(joined(words), "<start>, cienmil, trill\u00f3nes, cienmil");
}

TEST(SierrTextToCodes, MarksCountTheWordsBeforeThem) {
  auto a = std::make_unique<sierr::SierrAnalysis>();
  a->clear();
  const std::string text = "uno && dos tres&& .";
  sierr::sierr_text_to_codes(text.data(), static_cast<int>(text.size()), *a);
  // The sentence start counts as a word: start and uno make 2, then dos and tres make 4. The
  // second mark is glued to "tres" and still counts it.
  EXPECT_EQ(std::vector<int32_t>(a->marks.v, a->marks.v + a->marks.n), (std::vector<int32_t>{2, 4}));
}

// Each entry is 7000 plus the nuclei of the word. These are not spelling syllables: "aire" counts
// a, i and e and gives 7003, while "ciudad" gives 7002. The start and the full stop have none and
// stay at 7000.
TEST(SierrTextToCodes, SyllablesCountTheNuclei) {
  auto a = sierr_test::analyse("Hoy la ciudad tiene agua y aire.");
  std::vector<int32_t> counts(a->syllables.v, a->syllables.v + a->syllables.n);
  // start, hoy (y at the end counts), la, ciudad, tiene, agua, y, aire, "."
  EXPECT_EQ(counts, (std::vector<int32_t>{7000, 7002, 7001, 7002, 7002, 7002, 7001, 7003, 7000}));
}

// Blanks separate the forms, and each one is framed by 2011 and 2012 in the exceptions. The class
// passed in goes to the first form alone; the second takes 4420. Presets and framed forms must
// stay in step, one class per form.
TEST(SierrPhonetics, FormsBecomeGivenWordsWithPresetClasses) {
  auto a = std::make_unique<sierr::SierrAnalysis>();
  a->clear();
  sierr::sierr_parse_phonetics(*a, "K/A/S/A1 B/L/A/N/K/A", 4300);
  EXPECT_EQ(sierr_test::phone_text(a->exceptions.v), "{2011} [ K A S A: ] {2012} {2011} [ B L A N K A ] {2012}");
  EXPECT_EQ(std::vector<int32_t>(a->presets.v, a->presets.v + a->presets.n), (std::vector<int32_t>{4300, 4420}));
}

// The length decides between "A" and "A1", and case matters in the second character ("Ux", "Bx").
// An unknown symbol gives 5061, and "GX" is not cut back to a plain G. A bare "C" is unknown too,
// since only "C1" is listed here.
TEST(SierrPhonetics, SymbolsOfOneAndTwoCharacters) {
  const struct {
    const char* symbol;
    int32_t code;
  } cases[] = {{"A", 5026}, {"A1", 5035}, {"Ux", 5039}, {"B", 5002}, {"Bx", 5003}, {"C1", 5016}, {"D", 5005},
               {"DD", 5006}, {"GG", 5009}, {"GH", 5034}, {"GV", 5010}, {"NN", 5024}, {"NG", 5031}, {"SS", 5014},
               {"SH", 5025}, {"J", 5032}, {"W", 5033}, {"Z", 5012}, {"Q", 5061}, {"GX", 5061}, {"C", 5061}};
  for (const auto& c : cases) EXPECT_EQ(sierr::sierr_phone_code(c.symbol, std::strlen(c.symbol)), c.code) << c.symbol;
}

// An unknown or empty name falls back to 4000, the class of an ordinary word. "NNSMX" shows that a
// known beginning is not enough, though the single letter "N" does count as 4300.
TEST(SierrPhonetics, CategoryNamesGiveClasses) {
  const struct {
    const char* name;
    int32_t code;
  } cases[] = {{"NN", 4300}, {"NP", 4305}, {"VB", 4330}, {"VBG", 4358}, {"PRP$", 4342}, {"WRB", 4341},
               {"CC", 4310}, {"MD", 4330}, {"XYZ", 4000}, {"", 4000}, {"N", 4300}, {"NNSMX", 4000}};
  for (const auto& c : cases) EXPECT_EQ(sierr::sierr_tag_code(c.name), c.code) << c.name;
}

TEST(SierrPhonetics, AppendedTextWrapsOrPresetsItsWords) {
  auto a = std::make_unique<sierr::SierrAnalysis>();
  a->clear();
  char text[sierr::kTextMax + 1] = {};
  int length = 0;
  EXPECT_EQ(sierr::sierr_append_text(text, &length, "\xC8 amig* 'a ca'so\xC8 ", 0, *a), 23);
  // The literals are split after \xC9 because the next letter, a or c, is a hex digit and would be
  // taken into the escape. Between the two \xC8 marks every word is wrapped in \xC9 and \xCA;
  // "amig*" is expanded to "amigos", and 'a becomes \xA0, the á of code page 437.
  EXPECT_EQ(std::string(text, length), "\xC8 \xC9" "amigos\xCA \xC9\xA0\xCA \xC9" "ca'o\xCA\xC8 ");
  // Resetting the length makes the next call write from the start of the buffer. Bytes of the
  // longer first text may remain behind it, so the comparison goes by length.
  length = 0;
  sierr::sierr_append_text(text, &length, "dos palabras", 4320, *a);
  EXPECT_EQ(std::string(text, length), "dos palabras");
  // The presets are not cleared between the calls, so the 2 covers both: the two words of the
  // second text, and none from the first, which was given class 0.
  EXPECT_EQ(a->presets.n, 2);
}

// --- Word classes ---------------------------------------------------------

struct ClassCase {
  const char* text;
  std::vector<int32_t> classes;  // after the sentence start, before the full stop
};

TEST(SierrClasses, LexiconAndRoundsSettleTheClasses) {
  const ClassCase cases[] = {
      {"cantaba", {4330}},               // -aba
      {"canci\u00f3n", {4300}},          // -ción
      {"xyzw", {4300}},                  // no listed ending
      {"una mesa", {4310, 4300}},        // -a settled by its determiner
      {"al instante", {4342, 4902}},     // a multi-word entry
      {"al", {4372}},
      {"es normal", {4330, 4320}},       // SER + AMB_SUST_ADJ, two rounds
      {"Don Juan", {4305}},              // capitalised entries never match: "Don" is the first word
      {"lo hace", {4410, 4330}},
      {"ha sido", {4330, 4902}},         // HABER + participle
  };
  for (const ClassCase& c : cases) {
    auto a = sierr_test::analyse(c.text);
    ASSERT_GE(a->classes.n, 2) << c.text;
    // The first and last classes belong to the sentence start and the closing stop. The check
    // above for two classes keeps this range from running backwards; "cantaba" has three and
    // leaves one.
    std::vector<int32_t> got(a->classes.v + 1, a->classes.v + a->classes.n - 1);
    // The class of "Don" is left unchecked here; what counts is that "Juan" gets 4305.
    if (std::string(c.text) == "Don Juan") got.erase(got.begin());
    EXPECT_EQ(got, c.classes) << c.text;
  }
}

TEST(SierrClasses, SerBeforeAnAmbiguousAdjectiveTakesTwoRounds) {
  int32_t list[] = {4361, 4110, sierr::kListEnd};
  int32_t once[8];
  int32_t twice[8];
  // The limit of 7 leaves the eighth slot for the list end. The first round settles 4110 as 4320
  // because 4361 stands before it; 4361 itself becomes 4330 only in the second round, which reads
  // the output of the first.
  sierr::sierr_apply_rules(list, once, 7, sierr_class_rules);
  sierr::sierr_apply_rules(once, twice, 7, sierr_class_rules);
  EXPECT_EQ(std::vector<int32_t>(once, once + 2), (std::vector<int32_t>{4361, 4320}));
  EXPECT_EQ(std::vector<int32_t>(twice, twice + 2), (std::vector<int32_t>{4330, 4320}));
}

TEST(SierrRules, ACodeWithoutARuleIsDroppedAndTheLongestRuleWins) {
  int32_t in[] = {4003, 4016, 120, 4999, 4010, sierr::kListEnd};
  int32_t out[16];
  const int n = sierr::sierr_apply_rules(in, out, 15, sierr_phrasing_rules);
  // 4003 4016 → 6008 6002; 120 its default code; 4999 has no rule.
  EXPECT_EQ(std::vector<int32_t>(out, out + n), (std::vector<int32_t>{6008, 6002, 6027, 6094}));
  EXPECT_EQ(out[n], sierr::kListEnd);
}

TEST(SierrRules, TheIndexesOnlyShortenTheSearch) {
  // Every table gives the same output with its indexes (the first-code
  // index of the analysis's own tables, found by their rows) as a copy of
  // its rows searched from the first rule.
  const SierrRuleTable* tables[] = {&sierr_lexicon, &sierr_letter_rules, &sierr_phone_rules, &sierr_phrasing_rules,
                                    &sierr_class_rules};
  auto a = sierr_test::analyse("Los ni\u00f1os cantaban en la plaza, \u00bfverdad? Hoy llueve mucho.");
  // These run parallel to the tables above. The classes appear twice because both the phrasing
  // rules and the class rules read them.
  const int32_t* inputs[] = {a->codes.v, a->merged.v, a->letters.v, a->classes.v, a->classes.v};
  for (int t = 0; t < 5; ++t) {
    const std::vector<int32_t> rows(tables[t]->rows, tables[t]->rows + tables[t]->size);
    // The copy points into the local vector rows, which must therefore outlive both calls below.
    SierrRuleTable plain = *tables[t];
    plain.rows = rows.data();
    plain.index = SierrRuleIndex{};
    std::vector<int32_t> with(sierr::kPhonesMax), without(sierr::kPhonesMax);
    const int n1 = sierr::sierr_apply_rules(inputs[t], with.data(), sierr::kPhonesMax - 1, *tables[t]);
    const int n2 = sierr::sierr_apply_rules(inputs[t], without.data(), sierr::kPhonesMax - 1, plain);
    // The counts must match first, since the comparison below looks at n1 codes and would accept a
    // longer second output that merely begins the same.
    ASSERT_EQ(n1, n2) << t;
    EXPECT_TRUE(std::equal(with.begin(), with.begin() + n1, without.begin())) << t;
  }
}

TEST(SierrRules, OutputThatFillsIsCutAndNoted) {
  int32_t in[] = {4003, 4010, 4010, 4010, sierr::kListEnd};
  int32_t out[3];
  bool full = false;
  // The limit does not include the list end: with 2 allowed, the end mark lands in out[2], so the
  // array needs a third slot.
  EXPECT_EQ(sierr::sierr_apply_rules(in, out, 2, sierr_phrasing_rules, &full), 2);
  EXPECT_TRUE(full);
  EXPECT_EQ(out[2], sierr::kListEnd);
}

}  // namespace
