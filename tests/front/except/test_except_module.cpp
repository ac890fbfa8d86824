// The except module on item lines: groups of words, capitals at the start
// of a sentence, punctuation, queued separators and notifications,
// categories, and voices without a dictionary.
#include <gtest/gtest.h>

#include <string>

#include "tests/front/abrev/front_chain.h"

namespace {

using front_test::FrontChain;
using front_test::word_lines;

// Sends short item lines through a chain holding the except module and compares the text form of
// what comes out. The voice table passed to FrontChain gives a voice its language and, optionally,
// a list of dictionaries; module switches are passed to run. Most tests let run do everything,
// while the last one splits it into init and finish so that it can call the module's interrupt
// entry in between.
const std::string kWords = std::string(KVX_TEST_DATA_DIR) + "/words.txt";

struct Case {
  const char* name;
  std::string input;
  // A dictionary hit is written E(word|phonetic|replacement|category) with unused fields empty, as
  // in E(city||town|). The word keeps the capitals of the input, and "_" stands for a separator.
  const char* expected;
};

void run_cases(const char* language, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // A new chain for each case, so that pending words and the sentence-start state cannot pass
    // from one case to the next.
    FrontChain chain({{"v1", language, kWords}}, "except");
    ASSERT_TRUE(chain.run(c.input)) << c.name << "\n" << chain.log();
    EXPECT_EQ(chain.output(), c.expected) << c.name;
  }
}

// A final full stop is set apart for the look-up: "hello." is found and the stop follows as an
// item, while "world." is not found and leaves in one piece. A stop split off or arriving alone
// after a found word gets its own separator, hence the double "_" for "hello", "|", ".".
TEST(ExceptModule, EnglishEdgeCases) {
  run_cases("en", {
      {"a group of two words, then a word alone", word_lines({"New", "|", "York", "|", "City"}),
       "E(New|n y uu ||ADJ) _ E(York|y o r k ||NOM) _ City"},
      {"the first word of a group not found goes on, the next is tried alone", word_lines({"New", "|", "Jersey"}),
       "New _ Jersey"},
      {"a capital at the start of a sentence", word_lines({"London", "|", "is"}), "E(London|l uh n d @ n ||) _ is"},
      {"a capital in the middle of a sentence", word_lines({"the", "|", "London"}), "the _ London"},
      {"a case-insensitive entry in the middle of a sentence", word_lines({"the", "|", "PARIS"}),
       "the _ E(PARIS|p a r i s ||)"},
      {"a full stop split off a word found", word_lines({"hello."}), "E(hello|h @ l ou ||INT) _ ."},
      {"a full stop glued back to a word not found", word_lines({"world."}), "world."},
      {"a full stop that came alone", word_lines({"hello", "|", "."}), "E(hello|h @ l ou ||INT) _ _ ."},
      {"a sentence end makes the next word a sentence start", word_lines({"world.", "|", "London"}),
       "world. _ E(London|l uh n d @ n ||)"},
      {"a notification inside a group follows its word", word_lines({"New", "|", "@9", "York"}),
       "E(New|n y uu ||ADJ) _ #9 E(York|y o r k ||NOM)"},
      {"a replacement text", word_lines({"city"}), "E(city||town|)"},
      {"punctuation alone with nothing pending", word_lines({"!", "|", "city"}), "! _ E(city||town|)"},
  });
}

TEST(ExceptModule, GermanCategories) {
  FrontChain chain({{"v1", "de", kWords}}, "except");
  ASSERT_TRUE(chain.run(word_lines({"Hund", "|", "Katze"}))) << chain.log();
  const std::string out = chain.output();
  EXPECT_EQ(out.substr(0, 7), "E(Hund|") << out;
  EXPECT_NE(out.find("||+) _ E(Katze|"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 4), "||$)") << out;
}

// The switches differ only in case: -h turns the dictionary off, -H below keeps it in a heap
// block.
TEST(ExceptModule, SwitchHLoadsNoDictionary) {
  FrontChain chain({{"v1", "en", kWords}}, "except");
  ASSERT_TRUE(chain.run(word_lines({"New", "|", "York"}), {}, {"-h"})) << chain.log();
  EXPECT_EQ(chain.output(), "New _ York");
  EXPECT_EQ(chain.log().find("userdic"), std::string::npos) << chain.log();
}

TEST(ExceptModule, HeapDictionaryGivesTheSameItems) {
  FrontChain chain({{"v1", "en", kWords}}, "except");
  ASSERT_TRUE(chain.run(word_lines({"New", "|", "York"}), {}, {"-H"})) << chain.log();
  EXPECT_EQ(chain.output(), "E(New|n y uu ||ADJ) _ E(York|y o r k ||NOM)");
}

TEST(ExceptModule, VoiceWithoutDictionaryPassesWords) {
  FrontChain none({{"v1", "en"}}, "except");
  ASSERT_TRUE(none.run(word_lines({"New", "|", "York."}))) << none.log();
  EXPECT_EQ(none.output(), "New _ York.");

  // A dictionary that cannot be found is logged, but the run still succeeds and words pass
  // unchanged.
  FrontChain missing({{"v1", "en", "nowhere.txt"}}, "except");
  ASSERT_TRUE(missing.run(word_lines({"city"}))) << missing.log();
  EXPECT_EQ(missing.output(), "city");
  EXPECT_NE(missing.log().find("Module except, loadfile : impossible de trouver l'userdic nowhere.txt\n"),
            std::string::npos)
      << missing.log();
}

TEST(ExceptModule, ResetDropsPendingWords) {
  FrontChain chain({{"v1", "en", kWords}}, "except");
  ASSERT_TRUE(chain.init(word_lines({"city"}))) << chain.log();
  SycTask* task = chain.task(1);
  ASSERT_NE(task, nullptr);
  int32_t voice = -1;
  // Both interrupts must return 1 even for a voice number outside the table. Afterwards "city"
  // comes out plain, where an active voice gives E(city||town|).
  EXPECT_EQ(task->module->intr(task, SYC_INT_CLEAR, &voice), 1);
  voice = 36;  // outside the voice table: inactive
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, &voice), 1);
  chain.finish();
  EXPECT_EQ(chain.output(), "city");
}

}  // namespace
