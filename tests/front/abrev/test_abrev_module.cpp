// The abrev module on item lines: the edge cases of the look-ahead and the
// expansion through a fixture table, the global switch, voices without a
// table, and refused voices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>

#include "tests/front/abrev/front_chain.h"

namespace {

using front_test::FrontChain;
using front_test::word_lines;
using front_test::Voice;

const std::string kFixtureTable = std::string(KVX_TEST_DATA_DIR) + "/abb_fixture.txt";

// The data root is set before each test body and removed after it. The chains are local to the
// bodies, so their destructors, which may still run an engine, finish while the variable is set.
class AbrevModule : public ::testing::Test {
 protected:
  // The last argument replaces a value inherited from the environment, so the tests do not depend
  // on the caller's setting.
  void SetUp() override { setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1); }
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }
};

// One table row: name is printed on failure, input holds item lines, and expected is the recorded
// text, where blanks part items and "_" is a separator item.
struct Case {
  const char* name;
  std::string input;
  const char* expected;
};

// Each case's items through abrev on the fixture table, on a fresh chain.
void ExpectOnTheFixtureTable(std::span<const Case> cases) {
  for (const Case& c : cases) {
    FrontChain chain({{"fr1", "fr"}}, "abrev");
    // The resource file is written before run(), since init() hands its path to the engine.
    chain.set_resources("Syc.Seilune.Abrev.Abreviations: " + kFixtureTable + "\n");
    // A failed ASSERT leaves this helper, so the remaining cases are skipped, but the calling test
    // itself goes on.
    ASSERT_TRUE(chain.run(c.input)) << c.name << "\n" << chain.log();
    EXPECT_EQ(chain.output(), c.expected) << c.name;
  }
}

TEST_F(AbrevModule, EdgeCasesOnTheFixtureTable) {
  // Compare "et _ cetera" with "et cetera #7": a word with its own full stop is cut into words and
  // separators, while one joined to a later lone full stop comes out as a single word holding a
  // blank. For "Dupont", "@2", "." the joined form is not in the table, so the full stop returns
  // after the notification, followed by a separator.
  const Case cases[] = {
      {"entry with its full stop", word_lines({"etc.", "|"}), "et _ cetera _"},
      {"without the full stop the word is looked up as is", word_lines({"etc", "|"}), "etc _"},
      {"a title glued to a name", word_lines({"M.Dupont", "|"}), "Monsieur _ Dupont _"},
      {"a word of hyphens and slashes", word_lines({"--/-", "|"}), "--/- _ _"},
      {"a notification between a word and a lone full stop", word_lines({"etc", "@7", "."}), "et cetera #7"},
      {"a notification before another word", word_lines({"Dr", "@3", "Dupont"}), "Docteur #3 Dupont"},
      {"a lone full stop after a word the table does not know", word_lines({"Dupont", "@2", "."}), "Dupont #2 . _"},
      {"bidon is never expanded", word_lines({"bidon", "|", "etc."}), "bidon _ et _ cetera"},
      {"a flush resolves the held word", word_lines({"etc."}) + "SYC_FLUSH\n" + word_lines({"."}), "et _ cetera SYC_FLUSH . _"},
  };
  ExpectOnTheFixtureTable(cases);
}

// A unit of measure of the table after a number reaches the pre-processor
// as it is written; blanks and notifications between them keep them
// together, anything else parts them.
TEST_F(AbrevModule, UnitAfterANumberIsLeftToThePreProcessor) {
  // The number must come directly before the unit: in "5", "km", "km" the first km is kept, and
  // since km is no number the second is expanded. "5." does not count as a number. After 12, a
  // lone full stop behind km is given back, whereas "cm." keeps its own full stop as written; away
  // from a number the entry "cm." gives "confer".
  const Case cases[] = {
      {"after a number", word_lines({"130", "|", "km/h", "|"}), "130 _ km/h _"},
      {"after a decimal number, at the end", word_lines({"3,5", "|", "km"}), "3,5 _ km"},
      {"after a notification", word_lines({"30", "|", "@4", "km"}), "30 _ #4 km"},
      {"with its full stop", word_lines({"12", "|", "km", "@2", "."}), "12 _ km #2 . _"},
      {"without a number", word_lines({"km", "|", "km/h"}), "kilom\xe8tres _ kilom\xe8tres _ /h"},
      {"after another unit", word_lines({"5", "|", "km", "|", "km"}), "5 _ km _ kilom\xe8tres"},
      {"after an ordinal", word_lines({"5.", "|", "km"}), "5. _ kilom\xe8tres"},
      {"after a flush", word_lines({"5"}) + "SYC_FLUSH\n" + word_lines({"km"}), "5 SYC_FLUSH kilom\xe8tres"},
      {"another abbreviation after a number", word_lines({"5", "|", "Dr"}), "5 _ Docteur"},
      {"a unit whose full stop makes another entry", word_lines({"5", "|", "cm.", "|", "cm."}), "5 _ cm. _ confer"},
  };
  ExpectOnTheFixtureTable(cases);
}

// The full stop of an abbreviation that may end a sentence (usw. in the
// fixture) comes back as a word of its own before a capital and at the end
// of a piece of text; before any other word it stays taken.
TEST_F(AbrevModule, AFullStopThatMayEndASentence) {
  // Before a capital the full stop follows the separator of the stream and gets another after it,
  // hence "weiter _ . _ Dann"; at the end or a flush no separator precedes it, hence "weiter . _".
  // With "usw.,", the comma is a suffix that brings its own separator, so two stand before Dann.
  const Case cases[] = {
      {"before a capital", word_lines({"usw.", "|", "Dann"}), "und _ so _ weiter _ . _ Dann"},
      {"before a capital with an accent", word_lines({"usw.", "|", "\xc9t\xe9"}), "und _ so _ weiter _ . _ \xc9t\xe9"},
      {"before a small letter", word_lines({"usw.", "|", "dann"}), "und _ so _ weiter _ dann"},
      {"before a digit", word_lines({"usw.", "|", "3"}), "und _ so _ weiter _ 3"},
      {"at the end", word_lines({"usw."}), "und _ so _ weiter . _"},
      {"at a flush", word_lines({"usw."}) + "SYC_FLUSH\n" + word_lines({"dann"}), "und _ so _ weiter . _ SYC_FLUSH dann"},
      {"before a comma glued to it", word_lines({"usw.,", "|", "Dann"}), "und _ so _ weiter _ , _ _ Dann"},
      {"a lone full stop after a notification", word_lines({"usw", "@7", ".", "|", "Dann"}),
       "und so weiter #7 _ . _ Dann"},
      {"an entry of no kind keeps its full stop", word_lines({"etc.", "|", "Dann"}), "et _ cetera _ Dann"},
  };
  ExpectOnTheFixtureTable(cases);
}

// A missing end line is reported but does not refuse the file: the entries read before the end of
// the file stay usable, so both the expansion and the message are checked.
TEST_F(AbrevModule, FileWithoutEndLineStillWorks) {
  FrontChain chain({{"fr1", "fr"}}, "abrev");
  const std::string table = std::string(KVX_TEST_DATA_DIR) + "/no_end.txt";
  chain.set_resources("Syc.Seilune.Abrev.Abreviations: " + table + "\n");
  ASSERT_TRUE(chain.run(word_lines({"km"}))) << chain.log();
  EXPECT_EQ(chain.output(), "kilometres");
  EXPECT_NE(chain.log().find("ABREV: Fichier abreviation " + table + " format invalide ou vide.\n"), std::string::npos);
}

TEST_F(AbrevModule, SwitchHLoadsNothingAndWordsPassUnchanged) {
  FrontChain chain({{"fr1", "fr"}}, "abrev");
  chain.set_resources("Syc.Seilune.Abrev.Abreviations: " + kFixtureTable + "\n");
  // "-h" is a module argument and so goes in the third parameter, which init() puts after "-m".
  // The input holds words that an active module would change: "etc." would expand, and "etc" would
  // join the full stop behind the notification.
  ASSERT_TRUE(chain.run(word_lines({"etc.", "|", "--", "etc", "@4", "."}), {}, {"-h"})) << chain.log();
  EXPECT_EQ(chain.output(), "etc. _ -- etc #4 .");
  // The path of a loaded table is written to the log, so the absence of its name shows that the
  // table was not loaded even though the resource names it.
  EXPECT_EQ(chain.log().find("abb_fixture"), std::string::npos) << chain.log();
}

// A table file that cannot be opened is logged without failing init; the voice then runs with no
// table and its words pass through.
TEST_F(AbrevModule, LanguageWithoutTablePassesWords) {
  FrontChain chain({{"ru1", "ru"}}, "abrev");
  chain.set_resources("Syc.Russkij.Abrev.Abreviations: no_such_table.txt\n");
  ASSERT_TRUE(chain.run(word_lines({"etc.", "|"}))) << chain.log();
  EXPECT_EQ(chain.output(), "etc. _");
  EXPECT_NE(chain.log().find("ABREV: Erreur SycGetStad du fichier no_such_table.txt\n"), std::string::npos)
      << chain.log();
}

TEST_F(AbrevModule, TableFollowsTheVoice) {
  FrontChain chain({{"fr1", "fr"}, {"en1", "en"}}, "abrev");
  chain.set_resources("Syc.Seilune.Abrev.Abreviations: " + kFixtureTable + "\n");
  // No resource names a table for en1, so its expansion comes from the shipped file under the data
  // root. The SYC_VOX line between the two words switches the voice, and the recorder shows it by
  // its kind name.
  ASSERT_TRUE(chain.run(word_lines({"Dr", "|"}) + "SYC_VOX en1\n" + word_lines({"Dr", "|"}))) << chain.log();
  EXPECT_EQ(chain.output(), "Docteur _ SYC_VOX Doctor _");
}

// Unlike a missing file, a country with no default table makes init fail, so run() returns false.
// The log can still be read afterwards because the temporary folder lives as long as the chain.
TEST_F(AbrevModule, EnglishVoiceOfAnotherCountryNeedsAResourceEntry) {
  FrontChain refused({{"ca1", "en.CAN"}}, "abrev");
  EXPECT_FALSE(refused.run(word_lines({"Dr"})));
  EXPECT_NE(refused.log().find("ABREV: pas de fichier d'abreviations pour le pays 124 de la voix ca1\n"),
            std::string::npos)
      << refused.log();

  FrontChain named({{"ca1", "en.CAN"}}, "abrev");
  // The French fixture is given under the English resource name on purpose: "Docteur" instead of
  // "Doctor" proves that the named file was used.
  named.set_resources("Syc.Thamwick.Abrev.Abreviations: " + kFixtureTable + "\n");
  ASSERT_TRUE(named.run(word_lines({"Dr"}))) << named.log();
  EXPECT_EQ(named.output(), "Docteur");
}

TEST_F(AbrevModule, ResetToAVoiceOutsideTheTableMakesTheModuleInactive) {
  FrontChain chain({{"fr1", "fr"}}, "abrev");
  chain.set_resources("Syc.Seilune.Abrev.Abreviations: " + kFixtureTable + "\n");
  // init() without finish() leaves the stream unread, so the interrupts below reach the module
  // before any item does.
  ASSERT_TRUE(chain.init(word_lines({"etc.", "@5", "|"}))) << chain.log();
  // Position 0 is the shim, so abrev is at 1.
  SycTask* task = chain.task(1);
  ASSERT_NE(task, nullptr);
  // The chain has a single voice, so 40 lies outside its voice table.
  int32_t voice = 40;
  // The reset is accepted with 1 although the voice does not exist, while the parameter request
  // for the same voice returns 0.
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(task->module->intr(task, SYC_INT_PARAM, &voice), 0);
  // Executes the waiting input with the module inactive: "etc." comes out unexpanded, whereas the
  // fixture table would have given "et _ cetera". The output must be read after this call.
  chain.finish();
  EXPECT_EQ(chain.output(), "etc. #5 _");
}

}  // namespace
