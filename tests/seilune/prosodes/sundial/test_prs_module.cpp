// prosodial on engine instances of the bench registry: the codings it
// announces, the words it gathers until a phrase can be spoken, the items
// held between words, the coding changes that end its work, the split
// words, the payloads it refuses and the voices it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/seilune/prosodes/sundial/prs_bench.h"

namespace {

using kvx::test::Script;
using kvx::test::ScriptItem;

constexpr const char* kVoices =
    "fr1 fr - M 100 100 100 100 100 100 - regles.rgl dicophon.dsc\n"
    "fr2 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// The defaults make a complete word without a pause, which prosodial holds back. Marker -1 makes a
// part that the next payload continues, and a pause such as 500 ends the phrase.
ScriptItem Pro(const std::string& text, int marker = 5, int pause = 0) {
  return {SYC_PRO, 0, prs_test::pro_payload(marker, pause, text)};
}

kvx::test::ChainRun RunProsodial(const Script& script, const std::string& voice = "fr1") {
  return kvx::test::RunChain({.modules = "prosodial", .voice = voice, .voices = kVoices}, script);
}

// The items in short form: phones by code, the others by kind (and value
// for the codings).
std::vector<std::string> Outline(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : kvx::test::Written(items)) {
    const std::string compact = kvx::test::Compact(item);
    const std::string kind = compact.substr(0, compact.find(' '));
    if (kind == "SYC_PHO") {
      // "SYC_PHO " is eight characters long and the code after it takes two, padded with a space.
      // That is why the tests expect "A " and "# ", not "A" and "#".
      out.push_back(compact.substr(8, 2));
    } else if (kind == "SYC_LANG" || kind == "SYC_C_PHO" || kind == "SYC_C_PRO") {
      out.push_back(compact);
    } else if (kind != "SYC_SGM") {
      // Syllable marks (SYC_SGM) are left out, so the expected lists need not follow them. Other
      // kinds lose their value: a text item is just SYC_TXT, whatever it says.
      out.push_back(kind);
    }
  }
  return out;
}

TEST(PrsModule, AFrenchVoiceAnnouncesItsCodingsOnce) {
  // The script sends the codings itself, so prosodial's own announcements could easily double
  // them. The exact list shows one language and one phone coding coming out, and the incoming
  // SYC_C_PRO not passed on.
  const auto run = RunProsodial({kvx::test::Value(SYC_LANG, 1), kvx::test::Value(SYC_C_PRO, 2), kvx::test::Value(SYC_C_PHO, 0),
                        kvx::test::Flush()});
  ASSERT_TRUE(run.started) << run.log;
  const auto out = Outline(run.items);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out, (std::vector<std::string>{"SYC_LANG Francais", "SYC_C_PHO Code phonetique standard"}));
}

TEST(PrsModule, WordsWaitForAPauseOrAControlItem) {
  // "apres" arrives while A and BA are still waiting, so it is held and comes out between their
  // phones and those of LA. The pause of 500 on LA then releases the phrase, with its closing
  // boundary and silence, and "fin" follows.
  const auto run = RunProsodial({Pro("A"), Pro("BA"), kvx::test::Text("apres"), Pro("LA", 5, 500), kvx::test::Text("fin"),
                        kvx::test::Flush()});
  ASSERT_TRUE(run.started) << run.log;
  const auto out = Outline(run.items);
  const std::vector<std::string> words = {"SYC_LANG Francais", "SYC_C_PHO Code phonetique standard", "# ", "A ", "B ", "A ", "SYC_TXT",
                                          "L ", "A ", "# ", "SYC_SIL", "SYC_TXT"};
  EXPECT_EQ(out, words);
  // Held until the flush: no pause ends the phrase.
  const auto held = RunProsodial({Pro("A"), kvx::test::Flush()});
  EXPECT_EQ(Outline(held.items), (std::vector<std::string>{"SYC_LANG Francais", "SYC_C_PHO Code phonetique standard", "# ", "A "}));
}

TEST(PrsModule, ACodingChangeSpeaksThePendingWordsFirst) {
  // A has no pause, yet its phones must come out before SYC_LANG Deutsch, or they would be read
  // under the wrong language. After the change BA leaves as an untouched SYC_PRO, even with its
  // pause of 500.
  const auto run = RunProsodial({Pro("A"), kvx::test::Value(SYC_LANG, 2), Pro("BA", 5, 500), kvx::test::Flush()});
  ASSERT_TRUE(run.started) << run.log;
  const auto out = Outline(run.items);
  EXPECT_EQ(out, (std::vector<std::string>{"SYC_LANG Francais", "SYC_C_PHO Code phonetique standard", "# ", "A ", "SYC_LANG Deutsch", "SYC_PRO"}));
}

TEST(PrsModule, AWordInPartsIsOneWord) {
  // Marker -1 on PA leaves the word open and RI closes it, so no boundary stands between A and R.
  const auto run = RunProsodial({Pro("PA", -1), Pro("RI", 5, 500), kvx::test::Flush()});
  const auto out = Outline(run.items);
  EXPECT_EQ(out, (std::vector<std::string>{"SYC_LANG Francais", "SYC_C_PHO Code phonetique standard", "# ", "P ", "A ", "R ", "I ", "# ",
                                           "SYC_SIL"}));
}

TEST(PrsModule, PartsBeyondThePartBufferAreSpokenNotLost) {
  Script script;
  // Forty open parts make 80 phones before LA closes the word. Only the counts of B and L are
  // checked, so the test does not fix where prosodial cuts so long a word.
  for (int k = 0; k < 40; ++k) script.push_back(Pro("BA", -1));
  script.push_back(Pro("LA", 5, 500));
  script.push_back(kvx::test::Flush());
  const auto out = Outline(RunProsodial(script).items);
  EXPECT_EQ(std::count(out.begin(), out.end(), "B "), 40);
  EXPECT_EQ(std::count(out.begin(), out.end(), "L "), 1);
}

TEST(PrsModule, BadPayloadsAreDroppedWithTheirMessage) {
  // The length 3 is needed because the payload holds zero bytes: built from the bare literal, the
  // string would stop after its first byte.
  ScriptItem shortItem{SYC_PRO, 0, std::string("\x05\x00\x00", 3)};
  // The good word comes last to show that the two refused ones leave nothing behind: a single A is
  // spoken, and the codings are announced as usual.
  const auto run = RunProsodial({shortItem, Pro("A", 99), Pro("A", 5, 500), kvx::test::Flush()});
  EXPECT_EQ(Outline(run.items), (std::vector<std::string>{"SYC_LANG Francais", "SYC_C_PHO Code phonetique standard", "# ", "A ", "# ", "SYC_SIL"}));
  EXPECT_NE(run.log.find("[X9]mot prosodique incorrect - ignore."), std::string::npos) << run.log;
  // The message gives the text, the marker and the pause of the refused payload, here A, 99 and 0.
  EXPECT_NE(run.log.find("(marqueur prosodique) : A,99,0"), std::string::npos) << run.log;
}

TEST(PrsModule, OtherVoicesPassThrough) {
  // The same word with a pause would be spoken on fr1. On fr2 the SYC_PRO must come out as it went
  // in, with no codings announced before it.
  const auto run = RunProsodial({Pro("A", 5, 500), kvx::test::Flush()}, "fr2");
  EXPECT_EQ(Outline(run.items), (std::vector<std::string>{"SYC_PRO"}));
}

TEST(PrsModule, ManyWordsAndHeldItemsAreSpokenInOrder) {
  Script script;
  // No word has a pause, so 120 words and 120 texts pile up with nothing in the script to end the
  // phrase before the flush.
  for (int k = 0; k < 120; ++k) {
    script.push_back(Pro("BA"));
    script.push_back(kvx::test::Text("t"));
  }
  script.push_back(kvx::test::Flush());
  const auto run = RunProsodial(script);
  const auto out = Outline(run.items);
  int texts = 0, phones = 0;
  for (const std::string& s : out) {
    if (s == "SYC_TXT") {
      ++texts;
      // Each text follows a word in the script, so none may come out before the first B. The
      // totals below then show that nothing was lost or sent twice.
      EXPECT_GT(phones, 0);
    }
    if (s == "B ") ++phones;
  }
  EXPECT_EQ(texts, 120);
  EXPECT_EQ(phones, 120);
}

}  // namespace
