// The rule compiler, checked against a text dump of the compiled base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zezizo1/app/rule_fixture.h"
#include "zezizo1/app/phone_table.h"

namespace {

using app_test::RuleFixture;

// Feeds rule texts to the compiler and compares either a text dump of the compiled base or the
// messages of a refused text. The table rows cover sections, groups, contexts, operator trees,
// prosody and variables; the separate tests cover the limits on phone count and token length, and
// the place of external phones in the tables. Each check starts from the fixture's phone table,
// which some tests replace before compiling. The string below is the dump line of the predefined
// group, which lists the twelve dictionary phones in table order and closes the list of groups.
const char* const kTout = "group TOUT: _  #  a  e  i  o  u  b  c  d  x  ou\n";

struct CompileCase {
  const char* name;
  const char* text;
  // Also selects the checks: 0 compares the dump and forbids any "ERR" in the log, while for -1
  // the dump column is ignored.
  int result;
  std::string dump;                  // expected dump (when compiled)
  std::vector<std::string> errors;   // expected messages, in order
};

// Groups are dumped newest first, so V declared before C appears after it, with TOUT last.
// External phones get their own dump line and do not join TOUT.
std::vector<CompileCase> cases() {
  // Operators group to the right with equal rank: "a + b || c" is dumped as (a + (b || c)), and
  // parentheses are needed for the other reading. A number without an operator means "set", so 120
  // becomes =120, and the first step gets position =0. After a variable the operator and the
  // percent sign are kept but the number disappears: "$1 * 2 %" is dumped as $1*%. An unknown
  // member makes the whole group count as empty, hence ERR27 followed by ERR28 even when a valid
  // phone came before it.
  return {
      {"EmptyFile", "", 0, kTout, {}},
      {"ExternalPhones", "EXTERNE_PHONEMES A1, B", 0, std::string(kTout) + "external: A1 B \n", {}},
      {"LongExternalIsCut", "EXTERNE_PHONEMES ABC", 0, std::string(kTout) + "external: AB\n", {}},
      {"ExternalThenBadToken", "EXTERNE_PHONEMES A1 ;", -1, "", {"ERR5 Identificateur de groupe attendu"}},
      {"GroupWithExclusion", "GROUPES V { a e SAUF e }", 0, std::string("group V: a \n") + kTout, {}},
      {"GroupOfGroups", "GROUPES V { a, e } C { V o SAUF e }", 0,
       std::string("group C: a  o \ngroup V: a  e \n") + kTout, {}},
      {"EmptyGroup", "GROUPES W { a SAUF a }", -1, "", {"ERR28 Le groupe defini est vide"}},
      {"NoMembers", "GROUPES X { }", -1, "",
       {"ERR27 Identificateur non defini", "ERR28 Le groupe defini est vide"}},
      {"UnknownMember", "GROUPES X { a zz }", -1, "",
       {"ERR27 Identificateur non defini", "ERR28 Le groupe defini est vide"}},
      {"GroupNamedAsPhone", "GROUPES a { e }", -1, "", {"ERR26 Identificateur de groupe/variable deja utilise"}},
      {"GroupTwice", "GROUPES V { a } V { e }", -1, "", {"ERR26 Identificateur de groupe/variable deja utilise"}},
      {"NoBrace", "GROUPES V a", -1, "", {"ERR6 Accolade ouvrante attendue"}},
      {"AngleClosesGroup", "GROUPES V { a >", -1, "", {"ERR7 Accolade fermante attendue"}},
      {"SaufWithoutName", "GROUPES V { a SAUF ; }", -1, "",
       {"ERR22 Identificateur de groupe attendu apres SAUF", "ERR28"}},
      {"OtherKeywordInGroup", "GROUPES V { a PHONEMES }", -1, "", {"ERR18 SAUF est le seul autorise ici", "ERR28"}},
      {"NotASection", "a := b ;", -1, "", {"ERR4 Caractere non reconnu"}},
      {"BadCharacter", "PHONEMES a := b ! ;", -1, "", {"ERR4 Caractere non reconnu"}},
      {"AssignWithoutBlanks", "PHONEMES a:=b ;", -1, "", {"ERR11 Operateur ':=' attendu dans le corps de la regle"}},
      {"FullPhonemeRule",
       "GROUPES V { a e } C { b c }\nPHONEMES\n< V > a $1 < C > := b ( [120, _] 10 [+ 10 %, _] ) ;", 0,
       std::string("group C: b  c \ngroup V: a  e \n") + kTout +
           "P <V> a $1 <C> vars(1) := 'b'([=0,=120,_] [=10,+10%,_])\n",
       {}},
      {"EqualsIsAnIdentifier", "PHONEMES a := b ( [= 120, _] ) ;", -1, "",
       {"ERR17 Erreur dans l'expression du facteur de modif. prosod."}},
      {"SequenceThenAlternative", "PHONEMES a + b || c := x ;", 0,
       std::string(kTout) + "P (a  + (b  || c )) := 'x'\n", {}},
      {"ParenthesisedAlternative", "PHONEMES ( a || b ) + c := x ;", 0,
       std::string(kTout) + "P ((a  || b ) + c ) := 'x'\n", {}},
      {"ParenthesisedLeaf", "PHONEMES ( a ) := x ;", 0, std::string(kTout) + "P a  := 'x'\n", {}},
      {"ProsodyAfterVariable", "PHONEMES a $1 := $1 ( [1, 2] ) ;", -1, "",
       {"ERR33 Modification prosodique impossible avec variable globale."}},
      {"BareVariableProsody", "PHONEMES a $1 + e $2 := b ($2) + _ ;", 0,
       std::string(kTout) + "P (a $1 + e $2) vars(2,1) := 'b'($2) + '_'\n", {}},
      {"VariableFactors", "PHONEMES a $1 := b ( [$1, $1 * 2 %] /2 [_, - 3] ) ;", 0,
       std::string(kTout) + "P a $1 vars(1) := 'b'([=0,$1=,$1*%] [/2,_,-3])\n", {}},
      {"MissingBracket", "PHONEMES a := b ( 120, _] ) ;", -1, "", {"ERR23"}},
      {"MissingClosingBracket", "PHONEMES a := b ( [120, _ ) ;", -1, "", {"ERR24"}},
      {"MissingComma", "PHONEMES a := b ( [120 _] ) ;", -1, "", {"ERR16 Virgule attendue"}},
      {"OperatorWithoutNumber", "PHONEMES a := b ( [+ x, _] ) ;", -1, "", {"ERR14"}},
      {"VariableNeedsADigit", "PHONEMES a $V := b ;", -1, "", {"unrecognised token '$V'", "ERR30"}},
      {"EmptyContext", "PHONEMES < > a := b ;", -1, "", {"ERR30 Le contexte est mal defini ou vide"}},
      {"MissingTreeOperator", "PHONEMES a e := b ;", -1, "", {"ERR30"}},
      {"RuleStartsWithOperator", "PHONEMES ; a := b ;", -1, "", {"ERR8"}},
      {"FocusMissing", "PHONEMES < a > := b ;", -1, "", {"ERR10"}},
      {"BodyNeedsIdentifier", "PHONEMES a := 5 ;", -1, "", {"ERR12"}},
      {"UnitRule", "UNITES a + b := c + $2 ;", 0, std::string(kTout) + "U (a  + b ) := 'c ' + '$2'\n", {}},
      {"UnitContextJoinsTokens", "UNITES < a b > a < c + d > := c a ;", 0,
       std::string(kTout) + "U <?> a  <(c  + d )> := 'c a '\n", {}},
      {"BothSections", "PHONEMES a := e ;\nb := _ ;\nUNITES a + e := a + a ;", 0,
       std::string(kTout) + "P a  := 'e'\nP b  := '_'\nU (a  + e ) := 'a ' + 'a '\n", {}},
      {"LiteralEofEndsTheFile", "PHONEMES a := e ;\nEOF\nb := x ;", 0, std::string(kTout) + "P a  := 'e'\n", {}},
  };
}

class RuleCompile : public ::testing::TestWithParam<CompileCase> {};

TEST_P(RuleCompile, DumpOrErrors) {
  const CompileCase& c = GetParam();
  RuleFixture f;
  EXPECT_EQ(f.compile(c.text), c.result) << f.messages();
  if (c.result == 0) {
    EXPECT_EQ(f.dump(), c.dump) << f.messages();
  }
  const std::string log = f.messages();
  // Each search starts where the previous expected message ended, so the messages must appear in
  // the listed order. The entries are substrings: "ERR28" alone is enough.
  size_t at = 0;
  for (const std::string& e : c.errors) {
    const size_t found = log.find(e, at);
    EXPECT_NE(found, std::string::npos) << "missing '" << e << "' in:\n" << log;
    // After a miss the position stays put, so one missing message does not hide the result for
    // those that follow it.
    if (found != std::string::npos) at = found + e.size();
  }
  // A text that compiles must leave no numbered error behind. For refused texts, messages beyond
  // the listed ones are not reported.
  if (c.result == 0) {
    EXPECT_EQ(log.find("ERR"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RuleCompile, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// n phones with distinct two-letter labels.
DicophonPhones many_phones(int n) {
  // Value initialisation zeroes the table, so the entries past n are blank. The arrays must have
  // room for n phones.
  DicophonPhones t{};
  for (int i = 0; i < n; ++i) {
    // The first letter changes every 26 phones: 27 gives "Bb" and 255 gives "Jv". The capital
    // keeps these labels apart from the q1 to q6 used below.
    t.labels[i][0] = static_cast<char>('A' + i / 26);
    t.labels[i][1] = static_cast<char>('a' + i % 26);
    t.type[i] = PHONE_TYPE_VOWEL;
  }
  t.count = n;
  return t;
}

// The count is checked even when there is no rule text, and a table of exactly 256 phones is
// already too large.
TEST(RuleCompileLimits, TwoHundredFiftySixPhonesAreRefused) {
  RuleFixture f;
  f.phones() = many_phones(256);
  EXPECT_EQ(f.compile(""), -1);
  EXPECT_TRUE(f.said("Trop de phonemes : 256 (max MAX_NBPHON=256)"));
}

// Dictionary and external phones share one limit: 250 + 5 puts q5 at index 254, the last one
// accepted, and a sixth would bring the total to 256.
TEST(RuleCompileLimits, ExternalPhoneAtIndex255IsRefused) {
  RuleFixture f;
  f.phones() = many_phones(250);
  EXPECT_EQ(f.compile("EXTERNE_PHONEMES q1 q2 q3 q4 q5"), 0) << f.messages();
  EXPECT_EQ(f.phone("q5"), 254);
  // A second fixture is used so that the two texts are compiled independently, each with its own
  // message log.
  RuleFixture g;
  g.phones() = many_phones(250);
  EXPECT_EQ(g.compile("EXTERNE_PHONEMES q1 q2 q3 q4 q5 q6"), -1);
  EXPECT_TRUE(g.said("Trop de phonemes : 256 (max MAX_NBPHON=256)"));
}

TEST(RuleCompileLimits, TokenOverSixtyThreeCharactersStopsTheCompilation) {
  RuleFixture f;
  const std::string name(64, 'z');
  EXPECT_EQ(f.compile("GROUPES " + name + " { a }"), -1);
  // The message quotes the beginning of the offending line, so the check can include the section
  // keyword and the start of the name.
  EXPECT_TRUE(f.said("element de plus de 63 caracteres dans la ligne : GROUPES zzz"));
  RuleFixture g;
  // Sixty-three characters is the longest name that still compiles.
  EXPECT_EQ(g.compile("GROUPES " + std::string(63, 'z') + " { a }"), 0) << g.messages();
}

// An unknown label in a focus is only reported, unlike one in a group, which stops the
// compilation. The rule stays in the base with a "?" leaf.
TEST(RuleCompileLimits, UnrecognisedFocusTokenIsReportedAndMatchesNothing) {
  RuleFixture f;
  EXPECT_EQ(f.compile("PHONEMES zz := a ;"), 0);
  EXPECT_TRUE(f.said("zezizo1/app/analyser"));
  EXPECT_TRUE(f.said("unrecognised token 'zz'"));
  EXPECT_NE(f.dump().find("P ? := 'a'"), std::string::npos) << f.dump();
}

// External phones are stored right after the dictionary's twelve, at 12 and 13, with type 0, while
// the count stays at 12. A loop up to the count therefore sees dictionary phones only, whereas
// look-up by label finds both kinds.
TEST(RuleCompileLimits, ExternalPhonesAreFoundByLabel) {
  RuleFixture f;
  ASSERT_EQ(f.compile("EXTERNE_PHONEMES A1, B\nPHONEMES A1 := a ;"), 0) << f.messages();
  EXPECT_EQ(f.phone("A1"), 12);
  EXPECT_EQ(f.phone("B"), 13);
  EXPECT_EQ(f.table().type[12], 0);
  EXPECT_EQ(f.table().count, 12);
  EXPECT_NE(f.dump().find("P A1 := 'a'"), std::string::npos);
}

}  // namespace

namespace {

TEST(RuleCompileTables, EachRuleBaseKeepsItsOwnExternalPhones) {
  RuleFixture f;
  ASSERT_EQ(f.compile("EXTERNE_PHONEMES X1\nPHONEMES X1 := a ;"), 0) << f.messages();
  // This has to be a copy: the second compilation on the same fixture gives X1 another index, 13
  // instead of 12, and the old table must still answer with its own.
  const DicophonPhones first = f.table();
  ASSERT_EQ(f.compile("EXTERNE_PHONEMES Y1 X1\nPHONEMES X1 := o ;"), 0) << f.messages();
  EXPECT_EQ(phone_lookup_label(&first, "X1"), 12);
  EXPECT_EQ(phone_lookup_label(&first, "Y1"), -1);
  EXPECT_EQ(f.phone("Y1"), 12);
  EXPECT_EQ(f.phone("X1"), 13);
  EXPECT_FALSE(phone_table_has_external(&f.phones())) << "the dictionary's table is left as it is";
}

}  // namespace
