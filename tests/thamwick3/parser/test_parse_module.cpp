// The parser module on an engine: blocks leave with labelled bracket
// records in order with their words, the pre-processor's brackets
// replaced; tag mapping, the size limit, a block cut at 500 cells,
// interrupts in the middle of a parse.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/thamwick3/tagger/module_bench.h"
#include "thamwick3/parser/parse_module.h"

namespace {

using Bench = tagtest::ModuleBench<ParseStock>;
using tagtest::Helper;

// The bench's output text shows a held item as "#" and its kind; the item's value does not appear,
// so the 5 given with SYC_SIL below is not compared.
const std::string kFlush = "#" + std::to_string(SYC_FLUSH);
const std::string kSil = "#" + std::to_string(SYC_SIL);

// Gives each test a freshly opened parser module. The helpers fill either the word and tag or the
// bracket of a record, never both; a record with both is built by hand.
class ParseModule : public ::testing::Test {
 public:  // the feeding helpers, for the case tables
  // A failed assertion here keeps the test body from running on a module that did not open.
  void SetUp() override {
    m = std::make_unique<Bench>(enlp_module_desc(), "/nonexistent");
    ASSERT_EQ(m->open(), 1) << m->te.messages();
  }
  void tagged(const std::string& word, const std::string& tag, const std::string& comment = "") {
    m->helper({word, "", tag, comment, ""});
  }
  void bracket(const std::string& b) { m->helper({"", "", "", "", b}); }
  std::unique_ptr<Bench> m;

 protected:
};

// The search resumes one character after each hit, so overlapping pieces count too: "aa" is found
// twice in "aaa".
size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST_F(ParseModule, BlocksLeaveBracketedInStreamOrder) {
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the fixture comes in as an
    // argument and its helpers have to be public.
    void (*feed)(ParseModule&);
    std::string expected;
  };
  const Case cases[] = {
      {"The cat sat . with a held item",
       [](ParseModule& t) {
         t.tagged("The", "DT");
         t.tagged("cat", "NN");
         // Arrives between cat and sat, and must leave there too, after the ")" that closes the
         // noun phrase.
         t.m->item(SYC_SIL, 5);
         t.tagged("sat", "VBD");
         t.tagged(".", ".");
         t.m->item(SYC_FLUSH);
       },
       "( (S (NP The/DT cat/NN ) " + kSil + " sat/VBD ) ./. ) " + kFlush},
      {"a lone tag", [](ParseModule& t) {
         t.tagged("cat", "NN");
         t.m->item(SYC_FLUSH);
       },
       "( cat/NN ) " + kFlush},
      {"the pre-processor's brackets around a period vanish", [](ParseModule& t) {
         t.bracket("(");
         t.tagged(".", ".");
         t.bracket(")");
         t.m->item(SYC_FLUSH);
       },
       "./. " + kFlush},
      {"a cell with a bracket and a word keeps its word", [](ParseModule& t) {
         t.m->helper({"the", "", "DT", "", "("});
         t.tagged("cat", "NN");
         t.bracket(")");
         t.m->item(SYC_FLUSH);
       },
       "( the/DT cat/NN ) " + kFlush},
  };
  // The cases share one module, so each ends with a flush and has its output taken before the next
  // is fed; anything left over would show up in the following case.
  for (const Case& c : cases) {
    c.feed(*this);
    m->run();
    EXPECT_EQ(m->out(), c.expected) << c.name;
  }
}

// A bracket that is a word of the text must not pass for a bracket of the parse, hence -LRB- and
// -RRB-. The hyphen comes in under the tag ":" with the comment _HYPHEN_ and becomes -HYPHEN-, the
// name the hyphen rules match.
TEST_F(ParseModule, BracketsAndHyphensGetTheirOwnTagNames) {
  tagged("(", "(");
  tagged("well", "RB");
  tagged("-", ":", "_HYPHEN_");
  tagged("known", "VBN");
  tagged(")", ")");
  m->item(SYC_FLUSH);
  m->turns(6);  // the block and the flush read: stage 1 runs with the flush
  const ParsePolicy& p = m->stock()->policy;
  ASSERT_EQ(p.stage, 2);
  ASSERT_EQ(p.tokens.size(), 5u);
  EXPECT_STREQ(p.tokens[0], "-LRB-");
  EXPECT_STREQ(p.tokens[2], "-HYPHEN-");
  EXPECT_STREQ(p.tokens[4], "-RRB-");
}

TEST_F(ParseModule, ABlockTooBigForTheCellsPassesUnparsed) {
  tagged("cat", "NN");
  m->item(SYC_FLUSH);
  m->turns(2);  // stage 1 done
  ParsePolicy& p = m->stock()->policy;
  ASSERT_EQ(p.stage, 2);
  // Swapped in after stage 1 has gathered the tokens and before stage 2 uses them. The 1798 in the
  // message is 600 tokens plus 599 pairs of brackets, 600 + 2 * 599. The block itself still holds
  // just cat, which leaves without brackets.
  p.tokens.assign(600, "NN");
  p.otherCount = 0;
  m->run();
  EXPECT_NE(m->te.messages().find("thamwick3/parser/syc_nlp ("), std::string::npos);
  EXPECT_NE(m->te.messages().find("): too many items (1798 >= NLP_CELLS)\n"), std::string::npos) << m->te.messages();
  EXPECT_EQ(m->out(), "cat/NN " + kFlush);
  EXPECT_TRUE(p.list.empty());
}

// No flush is fed: the 500 words leave because the block is cut when its cells are full.
TEST_F(ParseModule, ABlockCutAt500CellsLeavesBalanced) {
  for (int i = 0; i < 500; ++i) tagged("w", i % 2 == 0 ? "DT" : "NN");
  std::string out;
  for (int i = 0; i < 12; ++i) {
    m->turns(50);
    out += m->out() + " ";
  }
  EXPECT_EQ(count_of(out, "w/"), 500u);
  // Searching for the single character also counts labelled brackets such as "(NP".
  EXPECT_EQ(count_of(out, "("), count_of(out, ")")) << out.substr(out.size() - 200);
  // Each round adds a space even when nothing came out, so trailing blanks are skipped to reach
  // the last real character.
  EXPECT_EQ(out[out.find_last_not_of(' ')], ')');
}

TEST_F(ParseModule, VerboseTracesTheRules) {
  // Replaces the module SetUp opened without options, since "-v" is given on opening.
  m = std::make_unique<Bench>(enlp_module_desc(), "/nonexistent");
  ASSERT_EQ(m->open({"-v"}), 1);
  tagged("The", "DT");
  tagged("cat", "NN");
  tagged("sat", "VBD");
  m->item(SYC_FLUSH);
  m->run();
  EXPECT_NE(m->te.messages().find("[rebracket] Rule: "), std::string::npos) << m->te.messages();
}

TEST_F(ParseModule, AClearInTheMiddleOfAParseDropsIt) {
  m->te.get()->debug = 8;
  tagged("The", "DT");
  tagged("cat", "NN");
  m->item(SYC_SIL, 1);
  m->item(SYC_FLUSH);
  m->turns(5);  // stages 1 and 2 done
  ASSERT_EQ(m->stock()->policy.stage, 3);
  // Called between two turns, while the parse stands at stage 3 with its list built.
  EXPECT_EQ(m->row().intr(m->member, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_NE(m->te.messages().find("Interruption, requete SYC_INT_CLEAR\n"), std::string::npos);
  EXPECT_EQ(m->stock()->policy.stage, 0);
  EXPECT_TRUE(m->stock()->policy.list.empty());
  // A second block shows that nothing survived the clear: The, cat, the held SYC_SIL and the first
  // flush are all missing from the output.
  tagged("dog", "NN");
  m->item(SYC_FLUSH);
  m->run();
  EXPECT_EQ(m->out(), "( dog/NN ) " + kFlush);
}

}  // namespace
