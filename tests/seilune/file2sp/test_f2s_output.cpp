// The output of the French analysis on a hand-built sentence: option B's
// word-text items when a word's token list does not fit its item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/seilune/file2sp/f2s_task.h"

namespace {

class F2sOutputText : public kvx::test::F2sTask {};

// A word whose tokens pass the 253 characters of a word-text item gets no
// item and the overflow message; nothing is written past the buffer, and
// the next word still gets its item.
TEST_F(F2sOutputText, ATokenListThatDoesNotFitIsReportedAndLeftOut) {
  F2sContext* c = context_;
  c->optWordText = 1;
  const int longTokens = 7;  // 7 tokens of 39 letters and their blanks: 280 characters
  for (int t = 0; t < longTokens; ++t) {
    PStrFromC(c->tokens[t].text, sizeof c->tokens[t].text, std::string(39, static_cast<char>('a' + t)).c_str());
  }
  PStrFromC(c->tokens[longTokens].text, sizeof c->tokens[longTokens].text, "lit");
  c->lastToken = longTokens;
  c->tokenWordCount = 2;
  c->wordFirstToken[0] = 0;
  c->wordFirstToken[1] = longTokens;
  c->wordCount = 2;
  kvx::test::F2sSetWord(&c->words[0], "long", "A", 9, 0);
  kvx::test::F2sSetWord(&c->words[1], "lit", "L I", 9, 0);
  c->wordMarks[0] = WordMark{6, 0};
  c->wordMarks[1] = WordMark{'Z', 0};
  c->inText[0] = 0;
  PStrFromC(c->phoneText, sizeof c->phoneText, "a li ");
  F2sOutput(chain_->engine(), c);
  const std::vector<std::string> items = kvx::test::Written(chain_->Run({kvx::test::Flush()}));
  std::vector<std::string> texts;
  for (const std::string& item : items) {
    const std::string compact = kvx::test::Compact(item);
    if (compact.rfind("SYC_GRAPHON", 0) == 0 || compact.rfind("SYC_PRO", 0) == 0) texts.push_back(compact);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"SYC_GRAPHON {lit : LI}"}));
  EXPECT_NE(chain_->Log().find("[X1]Debordement incontrole, risque de crash eleve."), std::string::npos)
      << chain_->Log();
}

}  // namespace
