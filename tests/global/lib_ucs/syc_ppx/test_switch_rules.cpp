// The reading-style switch rules shared by the pre-processing scanners:
// the switch functions on a reading mode, and the rules in a scanner, with
// their start conditions and their placeholders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ppx_switch.h"
#include "tests/global/lib_ucs/syc_ppx/ppx_expect.h"

namespace {

using namespace ppx_test;

// The fields a switch writes, as text.
std::string fields(const PpxReadingMode& m) {
  // R and P are kept apart from the level array because they have scales of their own, with
  // defaults 1 and 0 instead of 2.
  std::string text = "style" + std::to_string(m.style) + " R" + std::to_string(m.level_R) + " P" +
                     std::to_string(m.level_P);
  // The letters are indexed by the same f as mode.level, so they must follow the order of the
  // family constants. A family added there needs its letter here, or the index runs onto the
  // terminator and then past the array.
  static const char kFamilies[] = "SDHNTMWAU";
  for (int f = 0; f < PPX_FAMILY_COUNT; ++f) text += std::string(" ") + kFamilies[f] + std::to_string(m.level[f]);
  // The two placeholder texts follow their labels without a gap, so a mode with neither reads
  // "order format".
  return text + " order" + m.date_order + " format" + m.number_format + " emotion" + std::to_string(m.emotion);
}

// The matches are applied in turn to one copy of the default mode, so a later switch acts on what
// the earlier ones left. That is how the cases show a switch being undone, or surviving another.
PpxReadingMode after(std::initializer_list<const char*> matches) {
  PpxReadingMode mode = ppx_default_reading_mode;
  for (const char* m : matches) {
    // Eight characters cover the backslash and the word, leaving the braces and their value to the
    // switch function. The condition that ppx_switch returns is dropped here; StartConditions
    // checks it.
    if (std::strncmp(m, "\\emotion", 8) == 0) {
      ppx_emotion_switch(&mode, m, std::strlen(m));
    } else {
      ppx_switch(&mode, m, std::strlen(m));
    }
  }
  return mode;
}

TEST(SwitchActions, Fields) {
  struct Case {
    std::initializer_list<const char*> matches;
    const char* fields;
  };
  const Case cases[] = {
      {{"\\D+{dm} "}, "style0 R1 P0 S2 D3 H2 N2 T2 M2 W2 A2 U2 orderdm format emotion0"},
      {{"\\D+{dmy} ", "\\D- "}, "style0 R1 P0 S2 D1 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\N+{ord} "}, "style0 R1 P0 S2 D2 H2 N3 T2 M2 W2 A2 U2 order formatord emotion0"},
      {{"\\N+{ord} ", "\\N* "}, "style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\P++ ", "\\P* "}, "style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\P- "}, "style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\P+ "}, "style0 R1 P1 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\P++ "}, "style0 R1 P2 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\R- "}, "style0 R0 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\R- ", "\\R* "}, "style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\R- ", "\\R+ "}, "style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\R++ "}, "style0 R2 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\H-- ", "\\T+ ", "\\M++ ", "\\W- ", "\\A+ ", "\\U-- "},
       "style0 R1 P0 S2 D2 H0 N2 T3 M4 W1 A3 U0 order format emotion0"},
      {{"\\a "}, "style5 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\c ", "\\d "}, "style4 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\s "}, "style1 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\t "}, "style3 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {{"\\emotion{7} "}, "style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion7"},
      {{"\\D+{ymd} ", "\\N+{dig} ", "\\emotion{3} ", "\\a ", "\\S-- ", "\\R- ", "\\P++ ", "\\H++ ", "\\u "},
       "style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 orderymd formatdig emotion3"},
  };
  for (const Case& c : cases) {
    // The trace names just the first match, so the three cases that begin with "\\R- " are told
    // apart by their expected fields.
    SCOPED_TRACE(*c.matches.begin());
    EXPECT_EQ(fields(after(c.matches)), c.fields);
  }
}

TEST(SwitchActions, StartConditions) {
  struct Case {
    const char* match;
    bool spelling;  // the match is read inside a spelling condition
    PpxSwitchCondition condition;
    int level_s;
  };
  // Levels 0 to 2 of S lead to the initial condition, 3 to spelling words and 4 to spelling all,
  // whether or not spelling is already on. A switch of another family, here "\\D+ ", answers kKeep
  // and leaves S at 2.
  const Case cases[] = {
      {"\\S++ ", false, PpxSwitchCondition::kSpellAll, 4},   {"\\S+ ", false, PpxSwitchCondition::kSpellWords, 3},
      {"\\S* ", false, PpxSwitchCondition::kInitial, 2},     {"\\S-- ", false, PpxSwitchCondition::kInitial, 0},
      {"\\D+ ", false, PpxSwitchCondition::kKeep, 2},        {"\\S-- ", true, PpxSwitchCondition::kInitial, 0},
      {"\\S- ", true, PpxSwitchCondition::kInitial, 1},      {"\\S* ", true, PpxSwitchCondition::kInitial, 2},
      {"\\S+ ", true, PpxSwitchCondition::kSpellWords, 3},   {"\\S++ ", true, PpxSwitchCondition::kSpellAll, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.match);
    // Each case starts from a fresh default mode, so the S level checked below comes from this one
    // match.
    PpxReadingMode mode = ppx_default_reading_mode;
    const size_t n = std::strlen(c.match);
    EXPECT_EQ(c.spelling ? ppx_spelling_switch(&mode, c.match, n) : ppx_switch(&mode, c.match, n), c.condition);
    EXPECT_EQ(mode.level[PPX_S], c.level_s);
  }
}

std::string spelled(const std::string& c) { return word_rec(c, "_SPELLED_"); }

TEST(SwitchRules, InAScanner) {
  struct Case {
    const char* name;
    std::vector<Item> script;
    std::vector<std::string> items;
  };
  // A backslash in a word is expected doubled in its record, so the "\\\\" literals stand for two
  // characters. While spelling is on, "\\N+" is not obeyed but comes out as three spelled
  // characters. Text that looks like a switch but breaks the rules, such as "\\P--", is sent whole
  // as a word with the _SWITCH_ comment, so nothing of the input is lost.
  const Case cases[] = {
      {"\\S++ spells every character until \\S-- returns, which is not spelled",
       words("\\S++ ab. \\S-- fin"),
       {spelled("a"), spelled("b"), spelled("."), word_rec("fin")}},
      {"in a spelling condition another switch is spelled", words("\\S+ \\N+ x"),
       {spelled("\\\\"), spelled("N"), spelled("+"), spelled("x")}},
      {"a switch at the end of the words is matched", words("fin \\S*"), {word_rec("fin")}},
      {"a switch holds its word's place among held items", {word("x"), word("\\emotion{7}"), sil(9), word("y")},
       {word_rec("x"), "SYC_SIL 9 ms", word_rec("y")}},
      {"a value after a level other than + is no switch", words("\\D*{dmy}"), {word_rec("\\\\D*{dmy}", "_SWITCH_")}},
      {"nor is \\P--", words("\\P--"), {word_rec("\\\\P--", "_SWITCH_")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(run(then_flush(c.script))), c.items);
  }
}

}  // namespace
