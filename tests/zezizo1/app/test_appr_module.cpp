// The appr module on voices written by the voice writer: open, the item
// loop, voice switches, interrupts and refused voices.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "global/modules/modules.h"
#include "global/syc/sycdata_built.h"
#include "global/syc/sycengine.h"
#include "tests/zezizo1/app/voice_fixture.h"

namespace {

using app_test::uac_line;
using app_test::VoiceRun;
using app_test::VoiceDraft;

// Gives a draft that works as it is; tests copy it and change the one field they are about.
VoiceDraft voice(const char* name, const char* dictionary) { return VoiceDraft{name, dictionary, "", {}}; }

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Input form: label, first and second value, then one point as position and two values. kA and kB
// are the same phonemes in output form.
const char* const kTwoPhonemes = "SYC_PHO a 100 0 10 100 0\nSYC_PHO b 100 0 10 100 0\n";
const char* const kA = "SYC_PHO          a  [100,0]  10 [100,0]";
const char* const kB = "SYC_PHO          b  [100,0]  10 [100,0]";
const char* const kSilence = "SYC_PHO          sl";

// Silences are put round the chunk and a unit stands between each two neighbouring phones, so two
// phonemes give four phones and three units: sl-a, a-b and b-sl.
TEST(ApprModule, PhonemesBecomePhonesAndUnits) {
  VoiceRun run({voice("v1", "voice1")}, "vox v1");
  ASSERT_EQ(run.init(kTwoPhonemes), 0) << run.log();
  run.finish();
  const std::vector<std::string> expected = {
      "SYC_VOX          v1", "SYC_C_UAC        UAC V1", kSilence, uac_line("sl", "a"), kA, uac_line("a", "b"), kB,
      uac_line("b", "sl"),   kSilence,                  "SYC_FIN          STREAM",
  };
  EXPECT_EQ(joined(run.output()), joined(expected)) << run.log();
}

TEST(ApprModule, LongChunkIsWrittenOutBeforeTheEnd) {
  VoiceRun run({voice("v1", "voice1")}, "vox v1");
  std::string input;
  // Neighbours alternate between o and a, with o first. The 30 phonemes plus the two silences make
  // the 32 phones counted below, with 31 units between them.
  for (int i = 0; i < 30; ++i) input += i % 2 ? "SYC_PHO a 100 0 10 100 0\n" : "SYC_PHO o 100 0 10 100 0\n";
  ASSERT_EQ(run.init(input + "SYC_VOX v1\n"), 0) << run.log();
  run.finish();
  const std::vector<std::string> out = run.output();
  // Announcement, 32 phones, 31 units, the SYC_VOX passed on (selecting
  // the current voice writes nothing more), the end.
  ASSERT_EQ(out.size(), 2u + 32u + 31u + 2u) << joined(out);
  // The first 2 + 32 + 31 = 65 lines are indices 0 to 64, so the passed-on SYC_VOX is at 65 and
  // the end at 66.
  EXPECT_EQ(out[out.size() - 2], "SYC_VOX          v1");
  EXPECT_EQ(out.back(), "SYC_FIN          STREAM");
}

TEST(ApprModule, MissingDiphoneIsReplacedByTheFallbackUnit) {
  VoiceDraft v = voice("v1", "voice1");
  // Leaves the diphone a-b out of the voice that is written, while both phones stay in its table.
  v.gaps = {{"a", "b"}};
  VoiceRun run({v}, "vox v1");
  ASSERT_EQ(run.init(kTwoPhonemes), 0) << run.log();
  run.finish();
  const std::vector<std::string> out = run.output();
  ASSERT_GE(out.size(), 6u) << joined(out);
  EXPECT_EQ(out[4], kA);
  // Two announcement lines, the silence, sl-a and the phone a come first, so index 5 is the place
  // where a-b would stand.
  EXPECT_EQ(out[5], uac_line("sl", "sl"));  // the first unit of the table
}

TEST(ApprModule, VoiceSwitchAnnouncesTheNewVoiceAndItsUnits) {
  VoiceDraft hnm = voice("v2", "voice2");
  hnm.hnm = true;
  VoiceRun run({voice("v1", "voice1"), hnm}, "vox v1 v2");
  ASSERT_EQ(run.init("SYC_PHO a 100 0 10 100 0\nSYC_VOX v2\nSYC_PHO a 100 0 10 100 0\n"), 0) << run.log();
  run.finish();
  // The first silence closes v1's chunk and the last one opens v2's. SYC_VOX appears twice because
  // the input item is passed on and the new voice then announces itself with its own SYC_VOX and
  // SYC_C_UAC. The hnm voice has another SYC_C_UAC text and other unit lines, hence the true in
  // uac_line.
  const std::string expected_tail = joined({kSilence, "SYC_VOX          v2", "SYC_VOX          v2",
                                            "SYC_C_UAC        UAC diphones ou crypto-polyphones", kSilence,
                                            uac_line("sl", "a", true)});
  EXPECT_NE(joined(run.output()).find(expected_tail), std::string::npos) << joined(run.output()) << run.log();
}

TEST(ApprModule, VoiceTheChannelMayNotUsePassesPhonemesThrough) {
  VoiceRun run({voice("v1", "voice1"), voice("v2", "voice2")}, "vox v1");
  ASSERT_EQ(run.init("SYC_VOX v2\nSYC_PHO a 100 0 10 100 0\nSYC_VOX v1\nSYC_PHO a 100 0 10 100 0\n"), 0) << run.log();
  run.finish();
  const std::vector<std::string> out = run.output();
  ASSERT_GE(out.size(), 7u) << joined(out);
  // One line here, the item passed on: a voice that the channel may not use is not announced, and
  // the phoneme after it gets neither silences nor units.
  EXPECT_EQ(out[2], "SYC_VOX          v2");
  EXPECT_EQ(out[3], kA);  // unchanged, no unit
  EXPECT_EQ(out[4], "SYC_VOX          v1");
  // Coming back to v1 announces it again, although it was the voice at the start: index 4 is the
  // item passed on, 5 and 6 are the announcement.
  EXPECT_EQ(out[5], "SYC_VOX          v1");
  EXPECT_EQ(out[6], "SYC_C_UAC        UAC V1");
}

TEST(ApprModule, WithoutAStandardVoiceTheDefaultVoiceIsTaken) {
  // "vox ; v2" names no main voice: the default voice v1, which the channel
  // may not use, is selected and phonemes pass through until v2 is chosen.
  VoiceRun run({voice("v1", "voice1"), voice("v2", "voice2")}, "vox ; v2");
  ASSERT_EQ(run.init("SYC_PHO a 100 0 10 100 0\nSYC_VOX v2\nSYC_PHO a 100 0 10 100 0\n"), 0) << run.log();
  run.finish();
  const std::vector<std::string> out = run.output();
  ASSERT_GE(out.size(), 6u) << joined(out);
  // The phoneme is the very first line, so the default voice was not announced at the start.
  EXPECT_EQ(out[0], kA);
  EXPECT_EQ(out[1], "SYC_VOX          v2");
  EXPECT_EQ(out[2], "SYC_VOX          v2");
  // "UAC V1" does not name the voice v1: v2 is announced with the same text.
  EXPECT_EQ(out[3], "SYC_C_UAC        UAC V1");
  EXPECT_EQ(out[4], kSilence);
}

TEST(ApprModule, BoundaryMarkEndsTheChunkAndFollowsIt) {
  VoiceRun run({voice("v1", "voice1")}, "vox v1");
  // MOT and GRS go in the same way and differ in the output. After the unit a-sl, MOT comes before
  // the closing silence and GRS after it; the silence behind GRS already opens the chunk of b.
  ASSERT_EQ(run.init("SYC_PHO a 100 0 10 100 0\nSYC_SGM MOT 3\nSYC_SGM GRS 1\nSYC_PHO b 100 0 10 100 0\n"), 0)
      << run.log();
  run.finish();
  // The word mark stays inside the chunk, the group mark closes it.
  const std::string expected = joined({uac_line("a", "sl"), "SYC_SGM          MOT # 3", kSilence,
                                       "SYC_SGM          GRS # 1", kSilence});
  EXPECT_NE(joined(run.output()).find(expected), std::string::npos) << joined(run.output());
}

TEST(ApprModule, OnDemandVoiceLoadsItsRulesWhenSelected) {
  VoiceRun run({voice("v1", "voice1"), voice("v2", "voice2")}, "vox v1 ; v2");
  ASSERT_EQ(run.init("SYC_VOX v2\nSYC_PHO a 100 0 10 100 0\nSYC_VOX v1\n"), 0) << run.log();
  // Equal results from both searches mean that the name occurs at most once so far.
  EXPECT_EQ(run.log().find("voice2.rgl"), run.log().rfind("voice2.rgl"));  // located, not loaded
  run.finish();
  // Read again after finish(), so that it also holds what was logged while the items ran and while
  // the engine closed.
  const std::string log = run.log();
  EXPECT_NE(log.find("Chargement de\t\t" + run.dir().file("voice2.rgl")), std::string::npos) << log;
  EXPECT_NE(log.find("Dechargement de\t\t" + run.dir().file("voice2.axm")), std::string::npos) << log;
}

TEST(ApprModule, InterruptsDropTheChunkAndSelectAVoice) {
  VoiceRun run({voice("v1", "voice1"), voice("v2", "voice2")}, "vox v1 v2");
  ASSERT_EQ(run.init(""), 0) << run.log();
  // A trace level of 8 makes the interrupt handler log its requests; the level 7 set further down
  // keeps it silent. Without this line the log checks below would fail.
  run.engine()->item_trace = 8;
  SycTask* task = run.task();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->module->intr(task, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_NE(run.log().find("Interruption requete SYC_INT_CLEAR"), std::string::npos);
  // The word carries a voice index in and the chosen one out: 1 is accepted and stays, while -1
  // asks for the standard voice and comes back as 0.
  int32_t word = 1;
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, &word), 1);
  EXPECT_EQ(word, 1);
  word = -1;
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, &word), 1);
  EXPECT_EQ(word, 0);  // the standard voice
  // 0 tells the caller that the request was not handled, against 1 for the two requests above.
  EXPECT_EQ(task->module->intr(task, SYC_INT_PAUSE, nullptr), 0);
  EXPECT_NE(run.log().find("Interruption requete non traitee"), std::string::npos);
  run.engine()->item_trace = 7;
  // The silent case is checked by size: the log must not grow by a single character during the
  // next call.
  const size_t before = run.log().size();
  task->module->intr(task, SYC_INT_CLEAR, nullptr);
  EXPECT_EQ(run.log().size(), before);
  run.finish();
}

TEST(ApprModule, VoicesOnOneDictionaryKeepTheirOwnExternalPhones) {
  // Both rule files name the external phone X1 but map it differently, and
  // the second declares Y1 before it: each voice speaks its own mapping.
  VoiceDraft first = voice("v1", "voice1");
  first.rule_file = "first.rgl";
  first.rules = "EXTERNE_PHONEMES X1\nPHONEMES\nX1 := a ;\n";
  VoiceDraft second = voice("v2", "voice1");
  second.rule_file = "second.rgl";
  second.rules = "EXTERNE_PHONEMES Y1, X1\nPHONEMES\nX1 := o ;\nY1 := e ;\n";
  VoiceRun run({first, second}, "vox v1 v2");
  ASSERT_EQ(run.init("SYC_PHO X1 100 0 10 100 0\nSYC_VOX v2\nSYC_PHO X1 100 0 10 100 0\nSYC_PHO Y1 100 0 10 100 0\n"),
            0)
      << run.log();
  run.finish();
  std::vector<std::string> spoken;
  for (const std::string& line : run.output()) {
    // The item text starts at column 17 in the output lines, and a phone label takes two
    // characters there. Silences are dropped, so the list holds just voices and spoken phones in
    // order.
    if (line.rfind("SYC_PHO", 0) == 0 && line != kSilence) spoken.push_back(line.substr(17, 2));
    if (line.rfind("SYC_VOX", 0) == 0) spoken.push_back(line.substr(17));
  }
  // v2 is there twice, once passed on and once announced. The same input label X1 comes out as a
  // under v1 and as o under v2, and Y1 as e.
  EXPECT_EQ(joined(spoken), joined({"v1", "a ", "v2", "v2", "o ", "e "})) << joined(run.output());
  // The log must also be free of the message about an external phone, so both voices resolved
  // their labels.
  EXPECT_EQ(run.log().find("Le phoneme externe suivant"), std::string::npos) << run.log();
}

TEST(ApprModule, UnusableVoicesAreRefusedAtOpen) {
  struct Refusal {
    const char* name;
    VoiceDraft draft;
    const char* message;
  };
  VoiceDraft no_axm = voice("v1", "voice1");
  no_axm.write_axm = false;
  VoiceDraft bad_rules = voice("v1", "voice1");
  bad_rules.rules = "PHONEMES a:=b ;";
  VoiceDraft short_axm = voice("v1", "voice1");
  short_axm.axm_cut = 4;
  VoiceDraft no_silence = voice("v1", "voice1");
  no_silence.silence = false;
  // Each draft differs from a working voice in one field, so the message found in the log belongs
  // to that defect.
  const Refusal cases[] = {
      {"NoAccessTable", no_axm, "Impossible de localiser la table d'acces voice1.axm"},
      {"ShortAccessTable", short_axm, "octets au lieu de 2500"},
      {"NoSilencePhone", no_silence, "Pas de phoneme de silence (classe 9)"},
      {"BrokenRules", bad_rules, "le fichier de regles contient des erreurs"},
  };
  // A new run per case keeps the logs apart. The checks are EXPECTs, so one failing case does not
  // hide the others, and the name tells which it was.
  for (const Refusal& c : cases) {
    VoiceRun run({c.draft}, "vox v1");
    EXPECT_NE(run.init(""), 0) << c.name;
    EXPECT_NE(run.log().find(c.message), std::string::npos) << c.name << run.log();
    // The refusal is logged in one of two wordings, and either will do as long as it names voice
    // #1.
    const bool voice_refused = run.log().find("pour la voix #1 (v1), module appr") != std::string::npos ||
                               run.log().find("Acces impossible a la voix #1 (v1)") != std::string::npos;
    EXPECT_TRUE(voice_refused) << c.name;
  }
}

// Two engines on one voice share its access image and its rule base: built
// by the first, found by the second, freed when the last closes. The second
// speaks as the first did.
TEST(ApprModule, TwoEnginesShareTheVoicesAccessImageAndRules) {
  VoiceRun first({voice("v1", "voice1")}, "vox v1");
  ASSERT_EQ(first.init(kTwoPhonemes), 0) << first.log();
  std::string axm;
  std::string rules;
  // The paths are needed as keys for the user counts. The folder was written for a single voice,
  // so the extension is enough to find each file.
  for (const auto& entry : std::filesystem::directory_iterator(first.dir().path())) {
    if (entry.path().extension() == ".axm") axm = entry.path().string();
    if (entry.path().extension() == ".rgl") rules = entry.path().string();
  }
  ASSERT_FALSE(axm.empty());
  ASSERT_FALSE(rules.empty());
  // A lambda, since the counts have to be read afresh after each step.
  auto users = [&] { return std::make_pair(SycBuiltTableUsers(axm.c_str()), SycBuiltTableUsers(rules.c_str())); };
  EXPECT_EQ(users(), std::make_pair(1L, 1L));

  // The second engine reads the first one's descriptions and voice files, which is what makes the
  // tables shared, but has its own input, output and log so that the two runs do not write over
  // each other.
  kvx::test::TempDir own;
  own.write("in.txt", kTwoPhonemes);
  const kvx::test::TempDir& shared = first.dir();
  std::vector<std::string> args = {"appr_test", "-r", shared.file("rsrc.dsc"), "-v", shared.file("voix.dsc"),
                                   "-c", shared.file("canaux.dsc"), "-i", own.file("in.txt"), "-o",
                                   own.file("out.txt"), "-e", own.file("log"), "-p", "test"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on. The closing null
  // is not part of the count given to SycMain.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SycProcess* second = nullptr;
  // Initialises without running, which keeps the second engine open while the counts are taken.
  ASSERT_EQ(SycMain(static_cast<int>(args.size()), argv.data(), SYC_MAIN_INIT, &second, nullptr), 0)
      << own.read("log");
  EXPECT_EQ(users(), std::make_pair(2L, 2L));

  // Closing the first engine before the second has run any item shows that the shared tables
  // outlive the engine that built them.
  first.finish();
  EXPECT_EQ(users(), std::make_pair(1L, 1L));
  // Runs the items and closes in one call, so the last user is gone when the counts are read.
  SycMain(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &second, nullptr);
  EXPECT_EQ(users(), std::make_pair(0L, 0L));
  EXPECT_EQ(own.read("out.txt"), first.dir().read("out.txt"));
}

}  // namespace
