// The compilers of the morphology files on a block of their own: what the
// lexicon and grammar readers store, and the level-5 message of each bad or
// over-capacity line (the line skipped, reading going on).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/bench/table_rows.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_engine.h"
#include "zadedarar/morph/mor_build.h"

namespace {

// Runs the morphology compilers on a MorData block and inspects the tables they fill. The helpers
// lexicon and grammar write their text to a file and read it into the block; mor_init_gtwol,
// mor_add_ptwol and mor_final_prep then work on what was read, so tests call them afterwards.
// Lexicon and grammar share one symbol table, which is how a transition finds the entries of its
// category. The block and the messages of engine_ last for one test, so a second read in the same
// test meets what the first left behind.
class MorCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing comes first, since it would otherwise wipe what mor_init_lex_and_sym enters.
    mor_data_clear(*data_);
    mor_init_lex_and_sym(engine_.get(), *data_);
  }

  // The type decides how the fields are taken: as category, key and form for morphs, or as a
  // lexical and surface character pair for MOR_TYPE_GRAPHEMIC.
  bool lexicon(const std::string& text, int type = MOR_TYPE_MORPH) {
    return mor_read_lexicon(engine_.get(), *data_, dir_.write("x.lex", text).c_str(), type);
  }
  bool grammar(const std::string& text) {
    return mor_read_grammar(engine_.get(), *data_, dir_.write("x.gram", text).c_str());
  }
  // The entries whose key ends after key (walked from the root).
  int entries_of(const std::string& key) {
    int node = 0;
    int position = 0;
    int entries = -1;
    // mor_tree_step moves node and position along, and the result of the last character counts.
    // The cast keeps characters such as 0x84 from becoming negative.
    for (char c : key) entries = mor_tree_step(*data_, static_cast<uint8_t>(c), &node, &position);
    // A negative node means the walk left the tree. The result is also -1 when no key ends here,
    // and for an empty key, which takes no step.
    return node < 0 ? -1 : entries;
  }
  const MorLexEntry& entry(int index) { return data_->entries[index]; }
  std::string second(int index) { return mor_string(*data_, entry(index).second); }
  int symbol(const char* name) { return mor_symbol_find(*data_, name); }

  kvx::test::TestEngine engine_;
  kvx::test::TempDir dir_;
  std::unique_ptr<MorData> data_ = std::make_unique<MorData>();
};

TEST_F(MorCompile, LexiconLinesBecomeEntries) {
  ASSERT_TRUE(lexicon("N haus h.au.s 4\nN tuer t.y.r\nz % %\n"));
  const int haus = entries_of("haus");
  ASSERT_GE(haus, 0);
  EXPECT_EQ(entry(haus).quality, 4);
  EXPECT_EQ(second(haus), "h.au.s");
  const int tuer = entries_of("tuer");
  ASSERT_GE(tuer, 0);
  EXPECT_EQ(entry(tuer).quality, 1) << "three fields give quality 1";
  // The "%" "%" entry hangs at the root with the "*" entry, both empty.
  const int root = data_->nodes[0].entry;
  // Entries with the same key are chained through next, the later one first: Z, then the "*" entry
  // with category 0.
  ASSERT_GE(root, 0);
  EXPECT_EQ(entry(root).category, symbol("Z"));
  EXPECT_EQ(second(root), "");
  EXPECT_EQ(entry(entry(root).next).category, 0);
  EXPECT_FALSE(engine_.said("ERREUR FATALE")) << engine_.messages();
}

TEST_F(MorCompile, EmptyKeyEntriesMakeEmptyTransitions) {
  ASSERT_TRUE(lexicon("z % % 2\n"));
  ASSERT_TRUE(grammar("0 Z 1 3\n1 %% -1\n"));
  mor_final_prep(engine_.get(), *data_);
  ASSERT_EQ(data_->empty_count, 1);
  EXPECT_EQ(data_->empty[0].from, 0);
  EXPECT_EQ(data_->empty[0].to, 1);
  // The qualities add up: 2 from the lexicon entry and 3 from the transition.
  EXPECT_EQ(data_->empty[0].quality, 5);
  EXPECT_EQ(data_->first_empty[0], 0);
}

TEST_F(MorCompile, CategoriesAreCaseInsensitive) {
  ASSERT_TRUE(lexicon("stem haus haus\n"));
  ASSERT_TRUE(grammar("0 STEM 1\n"));
  EXPECT_EQ(symbol("Stem"), symbol("STEM"));
  // Transitions and entries meet by symbol number, so two spellings with two numbers would never
  // match.
  EXPECT_EQ(data_->nfa.transitions[0].symbol, entry(entries_of("haus")).category);
}

TEST_F(MorCompile, AShorterKeySplitsTheNodeOfALongerOne) {
  // The longer key goes in first, so adding "haus" has to cut an existing node and keep "bau"
  // reachable below it.
  ASSERT_TRUE(lexicon("N hausbau x\nN haus y\n"));
  const int haus = entries_of("haus");
  const int hausbau = entries_of("hausbau");
  ASSERT_GE(haus, 0);
  ASSERT_GE(hausbau, 0);
  EXPECT_EQ(second(haus), "y");
  EXPECT_EQ(second(hausbau), "x");
  // "hau" and "hausb" lie on the path of a stored key, but no key ends there.
  EXPECT_EQ(entries_of("hau"), -1);
  EXPECT_EQ(entries_of("hausb"), -1);
}

TEST_F(MorCompile, AcceptingStates) {
  ASSERT_TRUE(grammar("0 A 3\n3 %% -1\n"));
  // A target of -1 marks the state as accepting. The stored value is the category, with 0 for none
  // and -1 for a state that does not accept.
  EXPECT_EQ(data_->nfa.accepting[3], 0) << "accepting without a category";
  ASSERT_TRUE(grammar("0 A 3\n3 %% -1\n3 X -1\n"));
  EXPECT_TRUE(engine_.said("*** accepting state 3 multiply defined")) << engine_.messages();
  // The later line wins: X replaces the missing category.
  EXPECT_EQ(data_->nfa.accepting[3], symbol("X"));
  // The one transition reaches no further than state 3, so state 7 does not exist for this
  // grammar.
  ASSERT_TRUE(grammar("0 A 3\n7 X -1\n"));
  EXPECT_TRUE(engine_.said("*** illegal NFA accepting state 7 specified")) << engine_.messages();
  EXPECT_EQ(data_->nfa.accepting[7], -1);
}

TEST_F(MorCompile, TheDotPairGivesEveryOtherCharacterItsIdentity) {
  ASSERT_TRUE(lexicon("DEF . .\nUML a \x84\nE e e\n", MOR_TYPE_GRAPHEMIC));
  ASSERT_TRUE(grammar("0 DEF 0\n0 UML 0\n0 E 0\n0 %% -1\n"));
  // Needs both files read: the pairs come from the lexicon, the state table from the grammar.
  mor_init_gtwol(engine_.get(), *data_);
  const int def = symbol("DEF");
  // 'x' has no line of its own and so pairs with itself under DEF, while 'e' keeps just its E pair
  // and 0x84 stands for a lexical 'a' without an identity pair.
  EXPECT_EQ(data_->pairs['x'].count, 1);
  EXPECT_EQ(data_->pairs['x'].pairs[0].lexical, 'x');
  EXPECT_EQ(data_->pairs['x'].pairs[0].category, def);
  EXPECT_EQ(data_->pairs['e'].count, 1) << "e has a pair of its own";
  EXPECT_EQ(data_->pairs['e'].pairs[0].category, symbol("E"));
  EXPECT_EQ(data_->pairs[0x84].count, 1);
  EXPECT_EQ(data_->pairs[0x84].pairs[0].lexical, 'a');
  EXPECT_EQ(data_->gtwol.next[0][def], 0);
  EXPECT_EQ(data_->gtwol.final[0], 1);
}

TEST_F(MorCompile, AThirdPhoneticSetIsRefused) {
  ASSERT_TRUE(grammar("0 P 0\n0 %% -1\n"));
  mor_init_ptwol(*data_);
  mor_add_ptwol(engine_.get(), *data_, 0);
  mor_add_ptwol(engine_.get(), *data_, 1);
  EXPECT_EQ(data_->ptwol_count, 2);
  // Sets are numbered from 0 and the message counts from 1, so set 2 is reported as the third.
  mor_add_ptwol(engine_.get(), *data_, 2);
  EXPECT_TRUE(engine_.said("*** too many ptwol rule sets: 3")) << engine_.messages();
  EXPECT_EQ(data_->ptwol_count, 2);
}

TEST_F(MorCompile, FilesThatCannotBeOpenedFail) {
  // A file that cannot be opened makes the reader return false; a bad line is reported, yet the
  // reader still returns true.
  EXPECT_FALSE(mor_read_lexicon(engine_.get(), *data_, "/nonexistent/x.lex", MOR_TYPE_MORPH));
  EXPECT_TRUE(engine_.said("*** lexicon file '/nonexistent/x.lex' not opened"));
  EXPECT_FALSE(mor_read_grammar(engine_.get(), *data_, "/nonexistent/x.gram"));
  EXPECT_TRUE(engine_.said("*** grammar file '/nonexistent/x.gram' not opened"));
}

// Each bad or over-capacity input (text, what it is read as) and the
// level-5 message it gives.
struct BadInput {
  const char* name;
  std::string text;
  // Selects how far the input goes: Lexicon and Grammar stop after reading, the Graphemic kinds go
  // on to mor_init_gtwol and Empty to mor_final_prep.
  enum { Lexicon, Graphemic, Grammar, GraphemicTable, Empty } as;
  const char* message;
};

// The number follows the prefix directly, so the names differ: lines(2, "S", " k x") gives "S0 k
// x" and "S1 k x".
std::string lines(int count, const std::string& prefix, const std::string& suffix = "") {
  std::string text;
  for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + suffix + "\n";
  return text;
}

std::string key_of(int i, int length) {
  std::string key;
  // Writes i in base 26 with the lowest digit first and 'a' as zero: key_of(27, 4) is "bbaa". Four
  // letters give 456976 different keys, far more than the tests ask for.
  for (int k = 0, v = i; k < length; ++k, v /= 26) key += static_cast<char>('a' + v % 26);
  return key;
}

std::string keys(int count, int length) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "N " + key_of(i, length) + " x\n";
  return text;
}

// Pairs of keys that part at their last character, each pair splitting a
// node.
std::string split_keys(int pairs) {
  std::string text;
  // The second key of a pair leaves a shared part and two one-letter ends, so nodes grow faster
  // than entries.
  for (int i = 0; i < pairs; ++i) text += "N " + key_of(i, 4) + "aaa x\nN " + key_of(i, 4) + "aab x\n";
  return text;
}

// The same line over and over adds transitions without adding states or symbols, so no other limit
// gets in the way.
std::string repeated(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

class MorCompileBad : public MorCompile, public ::testing::WithParamInterface<BadInput> {};

TEST_P(MorCompileBad, IsReportedAndSkipped) {
  const BadInput& bad = GetParam();
  switch (bad.as) {
    case BadInput::Lexicon: ASSERT_TRUE(lexicon(bad.text)); break;
    case BadInput::Graphemic:
      ASSERT_TRUE(lexicon(bad.text, MOR_TYPE_GRAPHEMIC));
      mor_init_gtwol(engine_.get(), *data_);
      break;
    case BadInput::Grammar: ASSERT_TRUE(grammar(bad.text)); break;
    case BadInput::GraphemicTable:
      ASSERT_TRUE(grammar(bad.text));
      mor_init_gtwol(engine_.get(), *data_);
      break;
    case BadInput::Empty:
      // The quality of -5 has to be in the lexicon before mor_final_prep adds it to that of the
      // transition.
      ASSERT_TRUE(lexicon("z % % -5\n"));
      ASSERT_TRUE(grammar(bad.text));
      mor_final_prep(engine_.get(), *data_);
      break;
  }
  EXPECT_TRUE(engine_.said(bad.message)) << engine_.messages();
  // The message text alone would not show its level; this heading does.
  EXPECT_TRUE(engine_.said("ERREUR FATALE"));
}

// Sizes are chosen to pass one limit: the long symbol has 20 letters against 19, and 2100 forms of
// 150 characters make 315000 characters from few entries. Symbol 0 is taken beforehand, so P0 to
// P149 get 1 to 150 and Q gets 151; Q uses 'b' because 'a' is already full of pairs. In the same
// way C149 is category 150, and A is the 1 in "0/1".
const BadInput kBadInputs[] = {
    {"lexicon_one_field", "N\n", BadInput::Lexicon, "*** error in lexicon entry: 'N'"},
    {"lexicon_two_fields", "N haus\n", BadInput::Lexicon, "*** error in lexicon entry: 'N haus'"},
    {"symbol_too_long", "ABCDEFGHIJKLMNOPQRST haus x\n", BadInput::Lexicon, "symbol name longer than 19"},
    {"too_many_symbols", lines(510, "S", " k x"), BadInput::Lexicon, "*** too many terminal symbols"},
    {"too_many_entries", keys(15200, 4), BadInput::Lexicon, "*** too many lexicon entries"},
    {"too_many_nodes", split_keys(6000), BadInput::Lexicon, "*** too many nodes in character tree"},
    {"string_table_overflow", lines(2100, "N k", " " + std::string(150, 'x')), BadInput::Lexicon,
     "*** string table overflow upon storing string"},
    {"pair_too_long", "P ab c\n", BadInput::Graphemic, "*** lex or surf symbol too long in gtwol pair 'ab'/'c'"},
    {"too_many_pairs", lines(22, "P", " a b"), BadInput::Graphemic, "*** too many pairs with surface character 'b'"},
    {"pair_category_over_149", lines(150, "P", " a a") + "Q b b\n", BadInput::Graphemic,
     "*** too many gtwol character pairs (category 151)"},
    {"transition_fields", "0 A\n", BadInput::Grammar, "*** error in NFA transition: '0 A'"},
    {"too_many_states", "0 A 1000\n", BadInput::Grammar, "*** too many states in NFA"},
    {"too_many_transitions", repeated(3600, "0 A 1\n"), BadInput::Grammar, "*** too many transitions in NFA"},
    {"twol_redefined", "0 A 1\n0 A 2\n", BadInput::GraphemicTable, "*** two-level dfa transition 0/1 redefined"},
    {"twol_states", "0 A 50\n", BadInput::GraphemicTable, "*** too many states in two-level rules"},
    {"twol_category", lines(151, "0 C", " 0"), BadInput::GraphemicTable, "*** too many twol character pairs (category 150)"},
    {"empty_quality_below_zero", "0 Z 1\n", BadInput::Empty, "*** empty transition 0  Z  1 has quality < 0"},
};

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, MorCompileBad, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
