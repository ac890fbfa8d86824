// The build step of the parser's tables: the checked-in sources pass; a
// label outside the 51, a pair defined twice, probabilities that do not sum
// to 1, or rebracketing rules of another count or numbering are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "thamwick3/parser/generators/nlprulegen.h"

namespace {

std::string source(const char* name) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/thamwick3/parser/data/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(NlpRuleGen, TheCheckedInSourcesPass) {
  std::string out, error;
  EXPECT_TRUE(nlprulegen::rebracket_rows(source("rebracket_rules.txt"), &out, &error)) << error;
  EXPECT_TRUE(nlprulegen::label_tables(source("label_rules.txt"), &out, &error)) << error;
  EXPECT_NE(out.find("{\"DT NN\", 0, 2},"), std::string::npos);
}

TEST(NlpRuleGen, BadLabelSourcesAreRefused) {
  const std::string classes = "class NOUN = NN NNS\nclass DET = DT PRP$\n";
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"a label outside the 51", classes + "pair DET NOUN = (NP 0.9, (NOUN 0.1\n", "unknown label (NOUN"},
      {"a pair defined twice", classes + "pair DET NOUN = (NP 1\npair DT NNS = (NP 1\n", "pair \"DT NNS\" defined twice"},
      {"a row short of 1", classes + "pair DET NOUN = (NP 0.9, nil-(NP 0.05\n", "sum to 0.9500"},
      {"a row above 1", classes + "pair DET NOUN = (NP 0.9, nil-(NP 0.2\n", "sum to 1.1000"},
      {"a given row may leave out more, not this much", "given JJ NN = nil-(NP 0.7446, (NP 0.2\n", "sum to 0.9446"},
      {"a probability that is no number", "pair DT NN = (NP x\n", "bad probability x"},
      {"a line of no kind", "rule DT NN = (NP 1\n", "a class, a pair, a given row or a fill"},
  };
  for (const auto& c : cases) {
    std::string out, error;
    EXPECT_FALSE(nlprulegen::label_tables(c.text, &out, &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  std::string out, error;
  EXPECT_TRUE(nlprulegen::label_tables("given JJ NN = nil-(NP 0.7446, (NP 0.245\n", &out, &error)) << error;
}

TEST(NlpRuleGen, FillRowsGiveTheirLabelsOnlyToPairsNoOtherRowDefines) {
  const std::string text =
      "class NOUN = NN NNS\n"
      "class NOMINAL = NOUN (NP\n"
      "fill DT NOMINAL = (NP 0.5, nil-(NP 0.5\n"
      "pair DT NN = (NP 1\n"
      "fill DT NNS = nil-(NP 1\n";
  std::string out, error;
  ASSERT_TRUE(nlprulegen::label_tables(text, &out, &error)) << error;
  // The pair row first, then the first fill's pairs (a class inside a
  // class stands for its members); the second fill finds DT NNS defined.
  EXPECT_NE(out.find("{\"DT NN\", 0, 1},\n{\"DT NNS\", 1, 3},\n{\"DT (NP\", 3, 5},\n};"), std::string::npos) << out;
  EXPECT_NE(out.find("LABEL_PAIR_COUNT = 3;"), std::string::npos) << out;
  // A fill row is checked as any row.
  EXPECT_FALSE(nlprulegen::label_tables("fill DT NN = (NP 0.5\n", &out, &error));
  EXPECT_NE(error.find("sum to 0.5000"), std::string::npos) << error;
}

TEST(NlpRuleGen, BadRebracketListsAreRefused) {
  const std::string rules = source("rebracket_rules.txt");
  std::string out, error;
  EXPECT_FALSE(nlprulegen::rebracket_rows(rules + "304\t+\t)\tNN\tany\n", &out, &error));
  EXPECT_NE(error.find("holds 305 rules"), std::string::npos) << error;
  std::string renumbered = rules;
  renumbered.replace(renumbered.find("\n7\t-"), 4, "\n8\t-");
  EXPECT_FALSE(nlprulegen::rebracket_rows(renumbered, &out, &error));
  EXPECT_NE(error.find("rule 8 out of its place"), std::string::npos) << error;
}

}  // namespace
