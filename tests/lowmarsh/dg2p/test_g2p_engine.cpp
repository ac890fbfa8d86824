// The rule machine on small rule bases of its own: each operator and scan
// type, tier switches, longer and shorter replacements, steps, the abort
// at the parked tail, and the engine's edge cases.
#include <gtest/gtest.h>

#include <string>

#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

using dg2p_test::MiniRules;

// Runs a source's rule set 27 (and 57 when given) over text.
std::string apply(const std::string& source, const std::string& text) {
  // Set 27 is put in the run order for every source and set 57 only where the source has it,
  // because the compiler refuses an order that names a set the source lacks. A set 3 in a source
  // is left out: it runs only where a rule calls it as <step:3>.
  std::vector<int16_t> order = {27};
  if (source.find("set 57") != std::string::npos) order.push_back(57);
  MiniRules rules(source, order);
  EXPECT_TRUE(rules.ok()) << rules.error();
  // The expectation above reports a refused source but does not leave the function, so this return
  // keeps a refused rule base from being run.
  if (!rules.ok()) return "";
  return dg2p_test::run(rules.rules(), text);
}

// The in and out texts are both tier 0 in the engine's symbols, so a ~ in out is a filler left
// standing in the result.
struct Case {
  const char* name;
  const char* source;
  const char* in;
  const char* out;
};

// Several rows differ from a neighbour in one point only. On "aaa" the rule a a -> X gives "Xa"
// from left to right and "aX" under type 6. In a group the first rule that applies wins, so a -> 1
// placed before a b -> 2 turns "ab" into "1b". Counts are greedy: k a{2,3} on "kaaaa" takes three
// and leaves one a, while (*3 a ) also accepts none, so "kb" becomes X but "kaaaab" stays.
TEST(G2pEngine, EveryOperatorAndScanType) {
  const Case cases[] = {
      {"literal with contexts", "set 27\na -> b / c _ d", "cad xad", "cbd xad"},
      {"boundary", "set 27\na -> X / | _", "aaa", "Xaa"},
      {"class A and its complement", "class v : a e\nset 27\n{v} -> V\n{!v} -> C / | _", "bae", "CVV"},
      {"class B", "pclass p : x y\nset 27\n{p} -> P", "axy", "aPP"},
      {"equal and different", "set 27\n=a !a -> X", "ab aa", "X aa"},
      {"variables bind and compare", "class v : a e i\nvar x v\nset 27\n$x $x -> $x", "baad baed", "bad baed"},
      {"a variable that differs", "class v : a e\nvar x v\nset 27\n$x $!x -> D", "ae aa", "D aa"},
      {"value class and mapping", "valueclass caps : A-C\nmap small : a-c\nset 27\n{%caps} -> {%small}", "CAB", "cab"},
      {"jump to the region's end", "set 27\nk ... -> X", "abkcd", "abX"},
      {"optional block with backtracking", "set 27\nk (? a ) a -> K / _ |", "kaa", "K"},
      {"optional block left out", "set 27\nk (? a ) a -> K", "kab", "Kb"},
      {"alternatives", "set 27\n( p || t ) o -> X", "po to ko", "X X ko"},
      {"alternatives with backtracking", "set 27\n( a || a b ) c -> X", "abc", "X"},
      {"repetitions", "set 27\nk (*3 a ) b -> X", "kaaab kab kb kaaaab", "X X X kaaaab"},
      {"repetitions backtracked", "set 27\nk (*3 a ) a b -> X", "kaab", "X"},
      {"counted single test", "set 27\nk a{2,3} -> X", "kaaaa ka", "Xa ka"},
      {"counted group", "set 27\n(+1,2 a b ) c -> X", "ababc abc c", "X X c"},
      {"left context read backwards", "set 27\nx -> Y / a b _", "abx bax", "abY bax"},
      {"tier switch in a pattern", "set 27\n@2 a b -> X", "ab", "X"},
      {"tier selection", "set 27\ntiers 2 1\nb -> c", "ab", "ac"},
      {"write another tier, read it later", "set 27\na -> Q @2 Z\nset 57\n@2 Z -> R", "ab", "Rb"},
      {"longer replacement", "set 27\na -> x y z", "bab", "bxyzb"},
      {"shorter replacement", "set 27\na b c -> x", "zabcz", "zxz"},
      {"keep the length with fillers", "set 27\na b c -> <keep> x <fill>", "zabcz", "zx~~z"},
      {"empty focus inserts", "set 27\n -> - / a _ b", "ab", "a-b"},
      {"step 2 ends the rule set", "set 27\na -> <step:2>\nb -> B", "ab", "ab"},
      {"a rule set as a step on the focus", "set 27\nx y -> <step:3>\nset 3\ny -> Y", "xy y", "xY y"},
      {"first application only", "set 27\ntype 7\na -> A", "aaa", "Aaa"},
      {"right to left", "set 27\ntype 6\na a -> X", "aaa", "aX"},
      {"left to right", "set 27\na a -> X", "aaa", "Xa"},
      {"group: the first rule that applies", "set 27\ngroup 13\na -> 1\na b -> 2\nend", "ab", "1b"},
      {"group: longer rule first", "set 27\ngroup 13\na b -> 2\na -> 1\nend", "ab a", "2 1"},
      {"group right to left", "set 27\ngroup 14\na a -> X\nend", "aaa", "aX"},
      {"nothing applies", "set 27\nx -> y", "a~b", "a~b"},
  };
  // Each row compiles its own rule base, so no binding or rule carries over, and a failing row is
  // named while the rest still run.
  for (const Case& c : cases) EXPECT_EQ(apply(c.source, c.in), c.out) << c.name;
}

TEST(G2pEngine, ALongerReplacementPadsTheOtherTiersWithFillers) {
  // Set 57 finds no q in the text, so the tiers read below are as set 27 left them.
  MiniRules rules("set 27\na -> x y z\nset 57\nq -> q", {27, 57});
  ASSERT_TRUE(rules.ok()) << rules.error();
  auto s = dg2p_test::sentence("bab");
  // The length goes in as 3 and comes back as 5, since one symbol became three.
  int16_t length = 3;
  g2p_run(*s, rules.rules(), 1, length);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(dg2p_test::tier_text(*s, 0, 1, 5), "bxyzb");
  // The two fillers stand right after the replaced a, which keeps the last b in column 5 of both
  // tiers.
  EXPECT_EQ(dg2p_test::tier_text(*s, 1, 1, 5), "ba~~b");  // tier 1 was a copy of the text
}

TEST(G2pEngine, ARegionOfLengthZeroChangesNothing) {
  MiniRules rules("set 27\na -> x");
  ASSERT_TRUE(rules.ok()) << rules.error();
  auto s = dg2p_test::sentence("ab");
  // The rules are applied here without g2p_run, so the record must be given its rule base and its
  // tail by hand before the call.
  s->rules = &rules.rules();
  s->tail = G2P_TIER_SIZE;
  // Start 3 with end 2 is how a region of no symbols is written: the end lies one before the
  // start.
  int16_t end = 2;  // the empty region after the text
  EXPECT_EQ(g2p_apply_rules(*s, 27, 3, end), 0);
  EXPECT_EQ(end, 2);
  EXPECT_EQ(dg2p_test::tier_text(*s, 0, 1, 2), "ab");
}

TEST(G2pEngine, ASetWhereNothingAppliesReportsZero) {
  MiniRules rules("set 27\nx -> y");
  ASSERT_TRUE(rules.ok()) << rules.error();
  auto s = dg2p_test::sentence("a~b");
  s->rules = &rules.rules();
  // As above, a direct call needs the rules and the tail set first. The return value 0 tells the
  // caller that no rule applied, and the end and the filler in the text must then be as they were.
  s->tail = G2P_TIER_SIZE;
  int16_t end = 3;
  EXPECT_EQ(g2p_apply_rules(*s, 27, 1, end), 0);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(dg2p_test::tier_text(*s, 0, 1, 3), "a~b");
}

TEST(G2pEngine, AVariableIsUnboundBeforeTheNextRule) {
  // The first rule binds x on every vowel and fails; the second must bind
  // it afresh on each word.
  EXPECT_EQ(apply("class v : a e\nvar x v\nset 27\n$x z -> Z\n$x b -> X", "ab eb"), "X X");
}

TEST(G2pEngine, WideningUpToTheParkedTailAbortsTheSentence) {
  MiniRules rules("set 27\na -> a a");
  ASSERT_TRUE(rules.ok()) << rules.error();
  // Every a asks for two places, so 800 symbols would need 1600.
  auto s = dg2p_test::sentence(std::string(800, 'a'));
  int16_t length = 800;
  g2p_run(*s, rules.rules(), 1, length);
  // An abort shows in the record's abort field and as length 0, with first beyond last, so a
  // caller sees an empty sentence and not a half-rewritten one.
  EXPECT_EQ(length, 0);
  EXPECT_EQ(s->abort, 1);
  EXPECT_GT(s->first, s->last);
}

TEST(G2pEngine, AStepThatFillsTheBuffersAbortsToo) {
  // The focus of the first rule is the single x. Set 3 therefore never sees the 700 a's after it,
  // nothing widens and the length stays 701.
  MiniRules rules("set 27\nx -> <step:3>\nset 3\na -> a a a a");
  ASSERT_TRUE(rules.ok()) << rules.error();
  auto s = dg2p_test::sentence("x" + std::string(700, 'a'));
  int16_t length = 701;
  g2p_run(*s, rules.rules(), 1, length);
  EXPECT_EQ(s->abort, 0);  // the step works on the focus alone
  EXPECT_EQ(length, 701);
  // Here the focus itself is long: the complement of zz matches every a, and {1,220} takes all 220
  // of them. Set 3 then asks for eight symbols for each, 1760 in all, and the overflow inside the
  // step must abort the whole sentence.
  MiniRules wide("class zz : z\nset 27\n{!zz}{1,220} -> <step:3>\nset 3\na -> a a a a a a a a");
  ASSERT_TRUE(wide.ok()) << wide.error();
  auto t = dg2p_test::sentence(std::string(220, 'a'));
  // The variable still holds the first run's 701 and has to be set to the new text's length before
  // it is passed in again.
  length = 220;
  g2p_run(*t, wide.rules(), 1, length);
  EXPECT_EQ(t->abort, 1);
  EXPECT_EQ(length, 0);
}

// A refusal must return false and also say why. The message is searched for as a part of the error
// text, so words around it may change but the named cause may not.
TEST(G2pRuleCompiler, RefusesWhatCannotRun) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"set 27\n( a || b -> x", "unterminated group"},
      {"set 27\n(? a -> x", "unterminated group"},
      {"set 27\n{nothing} -> x", "unknown class nothing"},
      {"set 27\n$y -> x", "unknown variable y"},
      {"set 27\na -> <step:4>", "unknown step 4"},
      {"set 27\na -> <step:99>", "unknown step 99"},
      {"set 27\n(*20 (? a ) ) b -> x", "more than 20 choice points"},
      {"a -> b", "a rule outside a rule set"},
      {"set 27\ngroup 13\na -> b", "group not ended"},
      {"set 57\na -> b", "run order names rule set 27"},
  };
  for (const auto& c : cases) {
    // A fresh base and error for each source keep an earlier message from satisfying a later
    // check.
    CompiledRuleBase base;
    std::string error;
    EXPECT_FALSE(g2p_compile(c.source, &base, &error)) << c.source;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.source << " -> " << error;
  }
  CompiledRuleBase base;
  std::string error;
  // The other side of the choice point limit: nineteen repetitions with no optional block inside
  // them must still compile. The run order is given here explicitly.
  EXPECT_TRUE(g2p_compile("set 27\n(*19 a ) b -> x", &base, &error, {27})) << error;
}

}  // namespace
