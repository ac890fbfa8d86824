// pro2pro's voices and item loop through the engine: undeclared voices,
// shared voice data, voices loaded on demand, the fallback, interrupts and
// flush points.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/bench/leak_check.h"
#include "tests/tessara/support/us_bench.h"

namespace {

using us_test::joined;
using us_test::Options;
using us_test::Result;
using us_test::run;
using us_test::starting;
using us_test::Voice;

const Voice kDiphone{"v1", "us_diphone.txt"};
const std::string kWord = "HLP word=ba xsc=ba\nPHO b 100 : 40 0 0 : 40 0 0\nPHO a 100 : 40 0 0 : 40 0 0\n";

Options modules(const char* vox = "") {
  Options o;
  o.modules = "pro2pro";
  o.vox = vox;
  return o;
}

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string exec_log(const Result& r) {
  const size_t at = r.log.find("EXECUTION");
  return at == std::string::npos ? "" : r.log.substr(at);
}

TEST(P2pModule, UndeclaredVoicePassesEverythingThrough) {
  const Result r = run({kDiphone, Voice{"v2", "us_diphone.txt", "HNM", "-", "other"}}, "VOX v2\n" + kWord + "SIL 5\n",
                       modules("v1"));
  ASSERT_TRUE(r.started) << r.log;
  // The helper and the phonemes pass as they came, nothing is added.
  EXPECT_EQ(joined(r.items), joined({"SYC_VOX v1", "SYC_VOX v2", "SYC_YYY_HLP {word=ba:xsc=ba:}",
                                     "SYC_PHO b  [100,0]  40 [100,0]  40 [100,0]",
                                     "SYC_PHO a  [100,0]  40 [100,0]  40 [100,0]", "SYC_SIL 5 ms", "SYC_FIN STREAM"}));
}

TEST(P2pModule, VoicesOfOneDescriptorShareOneRecord) {
  const Result r = run({kDiphone, Voice{"v2", "us_diphone.txt"}}, kWord + "VOX v2\n" + kWord, modules());
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(count(r.log, "\tliste de phonemes\t\t"), 1u) << r.log;
  EXPECT_EQ(count(r.log, "Chargement de\t\t" + r.folder + "/us_di.dsc.pho\n"), 1u) << r.log;
  EXPECT_EQ(count(r.log, "Module pro2pro, Acces a la voix #2 (v2):\n"), 1u);
  // The change flushes the first voice's chunk, passes the SYC_VOX on and
  // announces the new voice.
  EXPECT_EQ(starting(r, "SYC_VOX v2").size(), 2u) << joined(r.items);
  EXPECT_EQ(starting(r, "SYC_PHO b").size(), 2u);
}

TEST(P2pModule, VoicesOfOneDescriptorKeepTheirOwnExternalPhones) {
  // Both rule files name the external phone X1 but map it differently, and
  // the second declares Y1 before it.
  Options o = modules("v1 v2");
  o.prepare = [](const kvx::test::TempDir& dir) {
    dir.write("one.rgl", "EXTERNE_PHONEMES X1\nPHONEMES\nX1 := a ;\n");
    dir.write("two.rgl", "EXTERNE_PHONEMES Y1, X1\nPHONEMES\nX1 := o ;\nY1 := e ;\n");
  };
  const std::string x1 = "PHO X1 100 : 40 0 0 : 40 0 0\n";
  const Result r = run({Voice{"v1", "us_diphone.txt", "HNM", "one.rgl"}, Voice{"v2", "us_diphone.txt", "HNM", "two.rgl"}},
                       x1 + "VOX v2\n" + x1 + "PHO Y1 100 : 40 0 0 : 40 0 0\nSIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  std::vector<std::string> spoken;
  for (const std::string& item : r.items) {
    if (item.rfind("SYC_PHO ", 0) == 0 && item.rfind("SYC_PHO sl", 0) != 0) spoken.push_back(item.substr(8, 2));
  }
  EXPECT_EQ(joined(spoken), joined({"a ", "o ", "e "})) << joined(r.items);
  EXPECT_EQ(r.log.find("Le phoneme externe suivant"), std::string::npos) << r.log;
}

TEST(P2pModule, VoiceDeclaredThreeLoadsItsRulesWhenSelected) {
  const Voice b{"v2", "us_crypto.txt"};
  const Result idle = run({kDiphone, b}, kWord, modules("v1 ; v2"));
  ASSERT_TRUE(idle.started) << idle.log;
  EXPECT_NE(idle.log.find("\tregles de concat.\t" + idle.folder + "/us_cry.rgl"), std::string::npos) << idle.log;
  EXPECT_EQ(idle.log.find("Chargement de\t\t" + idle.folder + "/us_cry.rgl"), std::string::npos) << idle.log;
  const Result used = run({kDiphone, b}, "VOX v2\n" + kWord, modules("v1 ; v2"));
  EXPECT_NE(exec_log(used).find("Chargement de\t\t" + used.folder + "/us_cry.rgl"), std::string::npos) << used.log;
}

TEST(P2pModule, UnusableVoiceFallsBackToTheCurrentOne) {
  Options o = modules("v1 ; v2");
  o.prepare = [](const kvx::test::TempDir& dir) { dir.write("us_cry.rgl", "PHONEMES\na := ;;;\n"); };
  const Result r = run({kDiphone, Voice{"v2", "us_crypto.txt"}}, "VOX v2\n" + kWord + "SIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_NE(r.log.find("le fichier de regles contient des erreurs.\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("Chargement des regles pour la voix 2 impossible"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("\tINTERVENTION   \timpossible d'utiliser la voix #2 (v2)\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("\tINTERVENTION   \ton conserve la voix courante, voix #1 (v1)\n"), std::string::npos) << r.log;
  // The SYC_VOX went out before the selection; no new announcement.
  EXPECT_EQ(joined(starting(r, "SYC_VOX")), joined({"SYC_VOX v1", "SYC_VOX v2"}));
}

TEST(P2pModule, WithoutACurrentVoiceAnUnusableVoiceFallsBackToTheStandardOne) {
  // A voice switch to no voice of the table leaves no current voice; the
  // switch to a voice that cannot be used then lands on the channel's
  // standard voice, which speaks the word.
  Options o = modules("v1 ; v2");
  o.prepare = [](const kvx::test::TempDir& dir) { dir.write("us_cry.rgl", "PHONEMES\na := ;;;\n"); };
  const Result r = run({kDiphone, Voice{"v2", "us_crypto.txt"}}, "VOX nobody\nVOX v2\n" + kWord + "SIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  const std::string log = exec_log(r);
  EXPECT_NE(log.find("\tINTERVENTION   \timpossible d'utiliser la voix #2 (v2)\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("voix courante"), std::string::npos) << "there was no current voice to keep; " << log;
  EXPECT_NE(log.find("\tINTERVENTION   \tretour a la voix standard du canal, voix #1 (v1)\n"), std::string::npos)
      << log;
  // Both switches pass on; the standard voice is announced again and the
  // word is cut into a chunk.
  EXPECT_EQ(joined(starting(r, "SYC_VOX")), joined({"SYC_VOX v1", "SYC_VOX ? (# 0)", "SYC_VOX v2", "SYC_VOX v1"}))
      << joined(r.items);
  EXPECT_EQ(starting(r, "SYC_PHO sl").size(), 2u) << joined(r.items);
}

TEST(P2pModule, AStandardVoiceThatCannotBeUsedFallsBackToTheProcessDefaultVoice) {
  // No main voice is named: the standard voice is the process's default
  // voice (the first of the table), loaded when selected. It cannot be
  // used, so the whole chain is tried: the standard voice, then the
  // default voice, and the module is left without a voice until another
  // one is chosen.
  Options o = modules("; v1 v2");
  o.prepare = [](const kvx::test::TempDir& dir) { dir.write("us_cry.rgl", "PHONEMES\na := ;;;\n"); };
  const Result r =
      run({Voice{"v1", "us_crypto.txt"}, Voice{"v2", "us_diphone.txt"}}, kWord + "VOX v2\n" + kWord + "SIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  const std::string log = r.log;
  const size_t lost = log.find("\tINTERVENTION   \timpossible d'utiliser la voix #1 (v1)\n");
  const size_t standard =
      log.find("\tINTERVENTION   \timpossible de retrouver la voix standard du canal, voix #1 (v1)\n");
  const size_t base =
      log.find("\tPERTE DE CANAL \timpossible de retrouver la voix de base du processus, voix #1 (v1)\n");
  ASSERT_NE(lost, std::string::npos) << log;
  ASSERT_NE(standard, std::string::npos) << log;
  ASSERT_NE(base, std::string::npos) << log;
  EXPECT_LT(lost, standard);
  EXPECT_LT(standard, base);
  // Without a voice the first word passes as it came (its helper too); the
  // second voice then takes the second word.
  EXPECT_EQ(starting(r, "SYC_YYY_HLP").size(), 1u) << joined(r.items);
  EXPECT_EQ(joined(starting(r, "SYC_VOX")), joined({"SYC_VOX v2", "SYC_VOX v2"})) << joined(r.items);
}

TEST(P2pModule, OpenFailsWithoutTheRuleFile) {
  Options o = modules();
  o.prepare = [](const kvx::test::TempDir& dir) { std::filesystem::remove(dir.file("us_di.rgl")); };
  const Result r = run({kDiphone}, kWord, o);
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.log.find("Impossible de localiser les regles de concatenation us_di.rgl, "), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("Acces impossible a la voix #1 (v1), module pro2pro.\n"), std::string::npos) << r.log;
}

TEST(P2pModule, ResetToTheStandardVoiceReportsItBack) {
  Options o = modules("v1 v2");
  o.interrupt_after = 4;
  o.interrupt_code = SYC_INT_RESET;
  o.interrupt_voice = -1;
  const Result r = run({kDiphone, Voice{"v2", "us_crypto.txt"}}, "VOX v2\n" + kWord + kWord + "SIL 5\n", o);
  EXPECT_EQ(r.interrupt_result, 1);
  EXPECT_EQ(r.interrupt_voice, 0);
  // The reset dropped the word collected before it.
  EXPECT_EQ(starting(r, "SYC_PHO b").size(), 1u) << joined(r.items);
  EXPECT_EQ(starting(r, "SYC_VOX v1").size(), 2u) << joined(r.items);
}

TEST(P2pModule, ClearDropsWhatWasCollected) {
  Options o = modules();
  o.interrupt_after = 3;
  o.interrupt_code = SYC_INT_CLEAR;
  const Result r = run({kDiphone}, kWord + kWord + "SIL 5\n", o);
  EXPECT_EQ(r.interrupt_result, 1);
  EXPECT_EQ(starting(r, "SYC_PHO b").size(), 1u) << joined(r.items);
}

TEST(P2pModule, GroupMarkIsAFlushPoint) {
  const Result r = run({kDiphone}, kWord + "SGM 40 3\n" + kWord + "SGM 9 1\nSIL 5\n", modules());
  // The chunk before the mark goes out, then the mark; small marks are
  // dropped.
  const std::string out = joined(r.items);
  const size_t mark = out.find("SYC_SGM GRS # 3");
  ASSERT_NE(mark, std::string::npos) << out;
  EXPECT_LT(out.find("SYC_PHO a"), mark);
  EXPECT_GT(out.rfind("SYC_PHO a"), mark);
  EXPECT_EQ(starting(r, "SYC_SGM").size(), 1u) << out;
}

TEST(P2pModule, LongInputIsFlushedByItself) {
  // More items than the input list holds between two flush points: none is
  // lost.
  std::string script;
  for (int k = 0; k < 2100; ++k) script += "PHO a 100 : 40 0 0 : 40 0 0\nPHO e 100 : 40 0 0 : 40 0 0\n";
  Options o = modules();
  o.keep_items = false;
  const Result r = run({kDiphone}, script + "SIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  // Every phoneme, the pauses around the two chunks, the voice and the end.
  EXPECT_GE(r.item_count, 4200u + 2u) << r.log;
  EXPECT_EQ(r.log.find("PERTE DE CANAL"), std::string::npos) << r.log;
  EXPECT_LE(r.item_count, 4200u + 12u);
}

TEST(P2pModule, LongStreamThroughBothModules) {
  // 10,000 phonemes of words of five, one pause in a hundred phonemes, on a
  // POLYPHONE voice: every phoneme reaches the end with its unit, nothing
  // overflows.
  std::string script;
  const char* const names[] = {"b", "o", "n", "Z", "u"};
  for (int k = 0; k < 10000; ++k) {
    if (k % 5 == 0) script += "HLP word=bonZu xsc=bonZu\n";
    script += std::string("PHO ") + names[k % 5] + " 100 : 30 0 0 : 30 0 0\n";
    if (k % 100 == 99) script += "SIL 20\n";
  }
  Options o;
  o.modules = "pro2pro selection";
  o.keep_items = false;
  const Result r = run({Voice{"v1", "us_polyphone.txt"}}, script + "SIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(r.log.find("PERTE DE CANAL"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("ERREUR"), std::string::npos) << r.log;
  // Per phoneme its SYC_PHO, its layer records and (but for a few) its unit.
  EXPECT_GT(r.item_count, 10000u * 4);
}

TEST(P2pModule, ASyllableLongerThanThePendingListLosesNothing) {
  // One word of 300 phonemes and no syllable mark: one syllable whose
  // records and phonemes (over 900 items) go out early, in order.
  std::string xsc, script;
  for (int k = 0; k < 300; ++k) {
    xsc += k % 2 ? "o" : "b";
    script += std::string("PHO ") + (k % 2 ? "o" : "b") + " 100 : 30 0 0 : 30 0 0\n";
  }
  Options o = modules();
  const Result r = run({Voice{"v1", "us_polyphone.txt"}}, "HLP word=long xsc=" + xsc + "\n" + script + "SIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  const std::vector<std::string> phonemes = starting(r, "SYC_PHO ");
  ASSERT_EQ(phonemes.size(), 300u + 2u) << r.log;  // with the two pauses around the chunk
  for (size_t k = 1; k + 1 < phonemes.size(); ++k)
    EXPECT_EQ(phonemes[k].rfind(k % 2 ? "SYC_PHO b" : "SYC_PHO o", 0), 0u) << k;
  EXPECT_EQ(starting(r, "ML                (phono=").size(), 300u + 1u);  // and the closing pause
}

TEST(P2pModule, WordsBeyondTheHelperStackAreGivenBack) {
  // 600 words without phonemes wait for the next phoneme: the helper stack
  // holds 512 of them, the records of the others are released, not lost.
  std::string script = "PHO a 100 : 40 0 0 : 40 0 0\n";
  for (int k = 0; k < 600; ++k) script += "HLP word=w" + std::to_string(k) + "\n";
  script += "PHO b 100 : 40 0 0 : 40 0 0\nSIL 5\n";
  for (const char* voice : {"us_diphone.txt", "us_polyphone.txt"}) {
    const Result r = run({Voice{"v1", voice}}, script, modules());
    ASSERT_TRUE(r.started) << r.log;
    EXPECT_EQ(starting(r, "SYC_PHO a").size(), 1u) << voice;
    EXPECT_EQ(starting(r, "SYC_PHO b").size(), 1u) << voice;
  }
  EXPECT_FALSE(kvx::test::leaks_found());
}

}  // namespace
