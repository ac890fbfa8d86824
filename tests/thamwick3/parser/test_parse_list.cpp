// Pre-parse, the rebracketing operations and rules, and labelling on
// parse lists written as text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/test_engine.h"
#include "thamwick3/parser/parse_list.h"
#include "thamwick3/parser/parse_tables.h"

namespace {

// Tokens kept alive for the lists that point into them.
class Texts {
 public:
  std::vector<const char*> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<const char*> tokens;
    for (std::string t; in >> t;) {
      m_texts.push_back(std::make_unique<std::string>(t));
      tokens.push_back(m_texts.back()->c_str());
    }
    return tokens;
  }

 private:
  std::vector<std::unique_ptr<std::string>> m_texts;
};

std::string joined(const ParseList& list) {
  std::string out;
  for (const char* t : list) out += (out.empty() ? "" : " ") + std::string(t);
  return out;
}

class ParseListTest : public ::testing::Test {
 protected:
  std::string preparsed(const std::string& tokens) {
    ParseList list;
    const int length = preparse(te.get(), texts.split(tokens), &list);
    EXPECT_EQ(length, static_cast<int>(list.size()));
    return joined(list);
  }
  kvx::test::TestEngine te;
  Texts texts;
};

TEST_F(ParseListTest, Preparse) {
  const std::pair<const char*, const char*> cases[] = {
      {"DT NN VBZ .", "( ( DT ( NN VBZ ) ) . )"},
      {"NN", "( NN )"},
      {"( . )", "."},
      {"( DT JJ NN )", "( DT ( JJ NN ) )"},
      {"DT JJ NN .", "( ( DT ( JJ NN ) ) . )"},
      {"DT NN", "( DT NN )"},
      {"NN .", "( NN . )"},
      {"( DT NN ) ( VBZ RB )", "( ( DT NN ) ( VBZ RB ) )"},
  };
  for (const auto& [tokens, expected] : cases) EXPECT_EQ(preparsed(tokens), expected) << tokens;
}

TEST_F(ParseListTest, UnbalancedInputIsReportedAndParsedFromTheTop) {
  EXPECT_EQ(preparsed("DT ) NN"), "( DT NN )");
  EXPECT_NE(te.messages().find("): too many close brackets in pre-parse\n"), std::string::npos);
  preparsed("( DT NN");
  EXPECT_NE(te.messages().find("): too many open brackets in pre-parse\n"), std::string::npos);
}

TEST_F(ParseListTest, EachOperationOnAHandWorkedList) {
  struct Case {
    const char* name;
    char operation;
    char bracket;
    const char* list;
    int a, b;
    const char* expected;
  };
  const Case cases[] = {
      {"+) cuts the bracket back to end between NN and VBZ", '+', ')', "( DT ( NN VBZ ) )", 3, 4,
       "( ( DT NN ) VBZ )"},
      {"+( cuts the bracket back to start between , and DT", '+', '(', "( ( , DT ) NN )", 2, 3, "( , ( DT NN ) )"},
      {"-) joins JJ and NN", '-', ')', "( ( DT JJ ) NN )", 3, 5, "( DT ( JJ NN ) )"},
      {"-( joins DT and JJ", '-', '(', "( DT ( JJ NN ) )", 1, 3, "( ( DT JJ ) NN )"},
      {"+( with nothing beyond the bracket does not apply", '+', '(', "( , ( DT NN ) )", 1, 3, "( , ( DT NN ) )"},
      {"-) without a bracket between does not apply", '-', ')', "( DT ( JJ NN ) )", 3, 4, "( DT ( JJ NN ) )"},
  };
  for (const Case& c : cases) {
    ParseList list = texts.split(c.list);
    rebracket_apply(te.get(), list, RebracketRule{c.operation, c.bracket, "", ""}, c.a, c.b);
    EXPECT_EQ(joined(list), c.expected) << c.name;
  }
}

TEST_F(ParseListTest, RebracketTracesEveryAppliedRule) {
  ParseList list;
  preparse(te.get(), texts.split("DT NN VBZ ."), &list);
  rebracket(te.get(), list, true);
  EXPECT_NE(te.messages().find("[rebracket] Rule: 0 matches the pattern, between 4 and 5\n"), std::string::npos)
      << te.messages();
  EXPECT_EQ(joined(list), "( ( ( DT NN ) VBZ ) . )");
}

// The numbers of the rules a verbose run traced, in order.
std::string traced_rules(const std::string& messages) {
  std::string rules;
  const std::string mark = "[rebracket] Rule: ";
  for (size_t at = messages.find(mark); at != std::string::npos; at = messages.find(mark, at + 1)) {
    const size_t number = at + mark.size();
    rules += (rules.empty() ? "" : " ") + messages.substr(number, messages.find(' ', number) - number);
  }
  return rules;
}

TEST_F(ParseListTest, WholeRuleRunsOverTagSequences) {
  struct Case {
    const char* tags;
    const char* rules;  // applied, in order
    const char* expected;
  };
  const Case cases[] = {
      // "+(" 16, 70 and 261 move the comma out of the clause's bracket
      // (22 and 162, "+)", put the period back between them).
      {", DT NN VBZ .", "0 16 22 70 162 261", "( , ( ( ( DT NN ) VBZ ) . ) )"},
      // "-(" 11 joins the determiner to its noun phrase before the PP.
      {"PRP VBD DT JJ NN IN NNP .", "0 11", "( ( PRP ( VBD ( ( DT ( JJ NN ) ) ( IN NNP ) ) ) ) . )"},
      // "-)" 4 and 14 join around the adjective; 300 pulls the word after
      // the hyphen into its bracket.
      {"DT JJ -HYPHEN- NN NN .", "0 4 11 14 300", "( ( DT ( JJ ( ( -HYPHEN- NN ) NN ) ) ) . )"},
      // "-)" 301 joins the noun before the hyphen back into the bracket
      // that 0 cut after it.
      {"DT NN -HYPHEN- VBN NN .", "0 300 301", "( ( DT ( NN ( ( -HYPHEN- VBN ) NN ) ) ) . )"},
      // Two hyphens: 301 twice, then 302 and 303 (each the twin of 300
      // and 301) on what the first ones left.
      {"DT NN -HYPHEN- NN -HYPHEN- NN .", "0 0 301 301 302 303",
       "( ( DT ( NN ( -HYPHEN- ( NN ( -HYPHEN- NN ) ) ) ) ) . )"},
  };
  for (const Case& c : cases) {
    kvx::test::TestEngine engine;
    ParseList list;
    preparse(engine.get(), texts.split(c.tags), &list);
    rebracket(engine.get(), list, true);
    EXPECT_EQ(traced_rules(engine.messages()), c.rules) << c.tags;
    EXPECT_EQ(joined(list), c.expected) << c.tags;
  }
  kvx::test::TestEngine engine;
  ParseList list;
  preparse(engine.get(), texts.split("DT JJ -HYPHEN- NN NN ."), &list);
  rebracket(engine.get(), list, true);
  EXPECT_NE(engine.messages().find("[rebracket] Rule: 300 matches the pattern, between 6 and 8\n"),
            std::string::npos);
}

TEST_F(ParseListTest, HyphenRulesOnHandWorkedLists) {
  struct Case {
    int rule;
    const char* list;
    int a, b;
    const char* expected;
  };
  const Case cases[] = {
      // The ")" after NN moves past the hyphen's bracket, its "(" next to NN.
      {301, "( ( ( DT NN ) ( ( -HYPHEN- NN ) ( -HYPHEN- NN ) ) ) . )", 4, 8,
       "( ( DT ( NN ( ( -HYPHEN- NN ) ( -HYPHEN- NN ) ) ) ) . )"},
      // The "(" between the hyphen and NN moves before the hyphen, its ")"
      // right after NN.
      {302, "( ( DT ( NN ( -HYPHEN- ( NN ( -HYPHEN- NN ) ) ) ) ) . )", 6, 8,
       "( ( DT ( NN ( ( -HYPHEN- NN ) ( -HYPHEN- NN ) ) ) ) . )"},
      {303, "( ( DT ( NN ( ( -HYPHEN- NN ) ( -HYPHEN- NN ) ) ) ) . )", 8, 11,
       "( ( DT ( NN ( -HYPHEN- ( NN ( -HYPHEN- NN ) ) ) ) ) . )"},
      // Only a "(" between NN and the hyphen: no ")" for 303 to move.
      {303, "( NN ( -HYPHEN- NN ) )", 1, 3, "( NN ( -HYPHEN- NN ) )"},
  };
  for (const Case& c : cases) {
    ParseList list = texts.split(c.list);
    rebracket_apply(te.get(), list, REBRACKET_RULES[c.rule], c.a, c.b);
    EXPECT_EQ(joined(list), c.expected) << c.rule << " on " << c.list;
  }
}

TEST_F(ParseListTest, MatchingBracket) {
  ParseList list = texts.split("( DT ( NN VBZ ) )");
  EXPECT_EQ(matching_bracket(te.get(), '(', list, 2), 5);
  EXPECT_EQ(matching_bracket(te.get(), ')', list, 5), 2);
  EXPECT_EQ(matching_bracket(te.get(), ')', list, 3), 2);
  EXPECT_EQ(matching_bracket(te.get(), '(', list, 6), -1);
  EXPECT_NE(te.messages().find("[matching_bracket] Something is seriously wrong\n"), std::string::npos);
}

TEST(ParseTables, RulesAndPairs) {
  EXPECT_EQ(REBRACKET_RULES[0].operation, '+');
  EXPECT_STREQ(REBRACKET_RULES[0].left, "NN");
  EXPECT_STREQ(REBRACKET_RULES[0].right, "");
  EXPECT_STREQ(REBRACKET_RULES[303].right, "-HYPHEN-");
  EXPECT_STREQ(label_pair_name(0), "DT NN");
  EXPECT_EQ(label_pair_name(LABEL_PAIR_COUNT), nullptr);
  const LabelPair& dt_nn = LABEL_PAIRS[0];
  EXPECT_EQ(dt_nn.end - dt_nn.first, 2);
  EXPECT_STREQ(LABEL_NAMES[LABEL_RULES[dt_nn.first].label], "(NP");
  EXPECT_DOUBLE_EQ(LABEL_RULES[dt_nn.first].probability, 0.9804);
}

}  // namespace
