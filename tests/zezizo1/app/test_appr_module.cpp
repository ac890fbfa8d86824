// The appr module on small voices: open, the item loop, voice switches,
// interrupts and refused voices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/syc/sycengine.h"
#include "tests/zezizo1/app/voice_fixture.h"

namespace {

using app_test::VoiceRun;
using app_test::VoiceSpec;

VoiceSpec voice(const char* name, const char* descriptor) { return VoiceSpec{name, descriptor, "", {}}; }

// The output lines without trailing blanks.
std::vector<std::string> lines(const VoiceRun& run) {
  std::vector<std::string> out = run.output();
  for (std::string& l : out) l.erase(l.find_last_not_of(' ') + 1);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

const char* const kTwoPhonemes = "SYC_PHO a 100 0 10 100 0\nSYC_PHO b 100 0 10 100 0\n";

TEST(ApprModule, PhonemesBecomePhonesAndUnits) {
  VoiceRun run({voice("v1", "voice1.dsc")}, "vox v1");
  ASSERT_EQ(run.init(kTwoPhonemes), 0) << run.log();
  run.finish();
  const std::vector<std::string> expected = {
      "SYC_VOX          v1",
      "SYC_C_UAC        UAC V1",
      "SYC_PHO          _",
      "SYC_UAC_ID        # 2112  4224 / 0",
      "SYC_PHO          a  [100,0]  10 [100,0]",
      "SYC_UAC_ID        #65472 67584 / 0",
      "SYC_PHO          b  [100,0]  10 [100,0]",
      "SYC_UAC_ID        #316800 318912 / 0",
      "SYC_PHO          _",
      "SYC_FIN          STREAM",
  };
  EXPECT_EQ(lines(run), expected) << run.log();
}

TEST(ApprModule, LongChunkIsWrittenOutBeforeTheEnd) {
  VoiceRun run({voice("v1", "voice1.dsc")}, "vox v1");
  std::string input;
  for (int i = 0; i < 30; ++i) input += i % 2 ? "SYC_PHO a 100 0 10 100 0\n" : "SYC_PHO o 100 0 10 100 0\n";
  ASSERT_EQ(run.init(input + "SYC_VOX v1\n"), 0) << run.log();
  run.finish();
  const std::vector<std::string> out = lines(run);
  // Announcement, 32 phones, 31 units, the SYC_VOX passed on (selecting
  // the current voice writes nothing more), the end.
  ASSERT_EQ(out.size(), 2u + 32u + 31u + 2u) << joined(out);
  EXPECT_EQ(out[out.size() - 2], "SYC_VOX          v1");
  EXPECT_EQ(out.back(), "SYC_FIN          STREAM");
}

TEST(ApprModule, MissingDiphoneIsReplacedByTheFallbackUnit) {
  VoiceSpec v = voice("v1", "voice1.dsc");
  v.gaps = {{"a", "b"}};
  VoiceRun run({v}, "vox v1");
  ASSERT_EQ(run.init(kTwoPhonemes), 0) << run.log();
  run.finish();
  const std::vector<std::string> out = lines(run);
  ASSERT_GE(out.size(), 6u) << joined(out);
  EXPECT_EQ(out[4], "SYC_PHO          a  [100,0]  10 [100,0]");
  EXPECT_EQ(out[5], "SYC_UAC_ID        #    0  2112 / 0");  // silence-silence, unit 1
}

TEST(ApprModule, VoiceSwitchAnnouncesTheNewVoiceAndItsUnits) {
  VoiceSpec hnm = voice("v2", "voice2.dsc");
  hnm.hnm = true;
  VoiceRun run({voice("v1", "voice1.dsc"), hnm}, "vox v1 v2");
  ASSERT_EQ(run.init("SYC_PHO a 100 0 10 100 0\nSYC_VOX v2\nSYC_PHO a 100 0 10 100 0\n"), 0) << run.log();
  run.finish();
  const std::string out = joined(lines(run));
  const std::string expected_tail =
      "SYC_PHO          _\n"
      "SYC_VOX          v2\n"
      "SYC_VOX          v2\n"
      "SYC_C_UAC        UAC diphones ou crypto-polyphones\n"
      "SYC_PHO          _\n"
      "SYC_UAC_ID        #   12    24 / 0\n";
  EXPECT_NE(out.find(expected_tail), std::string::npos) << out << run.log();
}

TEST(ApprModule, VoiceTheChannelMayNotUsePassesPhonemesThrough) {
  VoiceRun run({voice("v1", "voice1.dsc"), voice("v2", "voice2.dsc")}, "vox v1");
  ASSERT_EQ(run.init("SYC_VOX v2\nSYC_PHO a 100 0 10 100 0\nSYC_VOX v1\nSYC_PHO a 100 0 10 100 0\n"), 0) << run.log();
  run.finish();
  const std::vector<std::string> out = lines(run);
  ASSERT_GE(out.size(), 7u) << joined(out);
  EXPECT_EQ(out[2], "SYC_VOX          v2");
  EXPECT_EQ(out[3], "SYC_PHO          a  [100,0]  10 [100,0]");  // unchanged, no unit
  EXPECT_EQ(out[4], "SYC_VOX          v1");
  EXPECT_EQ(out[5], "SYC_VOX          v1");
  EXPECT_EQ(out[6], "SYC_C_UAC        UAC V1");
}

TEST(ApprModule, WithoutAStandardVoiceTheDefaultVoiceIsTaken) {
  // "vox ; v2" names no main voice: the default voice v1, which the channel
  // may not use, is selected and phonemes pass through until v2 is chosen.
  VoiceRun run({voice("v1", "voice1.dsc"), voice("v2", "voice2.dsc")}, "vox ; v2");
  ASSERT_EQ(run.init("SYC_PHO a 100 0 10 100 0\nSYC_VOX v2\nSYC_PHO a 100 0 10 100 0\n"), 0) << run.log();
  run.finish();
  const std::vector<std::string> out = lines(run);
  ASSERT_GE(out.size(), 6u) << joined(out);
  EXPECT_EQ(out[0], "SYC_PHO          a  [100,0]  10 [100,0]");
  EXPECT_EQ(out[1], "SYC_VOX          v2");
  EXPECT_EQ(out[2], "SYC_VOX          v2");
  EXPECT_EQ(out[3], "SYC_C_UAC        UAC V1");
  EXPECT_EQ(out[4], "SYC_PHO          _");
}

TEST(ApprModule, BoundaryMarkEndsTheChunkAndFollowsIt) {
  VoiceRun run({voice("v1", "voice1.dsc")}, "vox v1");
  ASSERT_EQ(run.init("SYC_PHO a 100 0 10 100 0\nSYC_SGM MOT 3\nSYC_SGM GRS 1\nSYC_PHO b 100 0 10 100 0\n"), 0)
      << run.log();
  run.finish();
  const std::string out = joined(lines(run));
  // The word mark stays inside the chunk, the group mark closes it.
  EXPECT_NE(out.find("SYC_UAC_ID        #52800 54912 / 0\nSYC_SGM          MOT # 3\nSYC_PHO          _\n"
                     "SYC_SGM          GRS # 1\nSYC_PHO          _\n"),
            std::string::npos)
      << out;
}

TEST(ApprModule, OnDemandVoiceLoadsItsRulesWhenSelected) {
  VoiceRun run({voice("v1", "voice1.dsc"), voice("v2", "voice2.dsc")}, "vox v1 ; v2");
  ASSERT_EQ(run.init("SYC_VOX v2\nSYC_PHO a 100 0 10 100 0\nSYC_VOX v1\n"), 0) << run.log();
  EXPECT_EQ(run.log().find("voice2.dsc.rgl"), run.log().rfind("voice2.dsc.rgl"));  // located, not loaded
  run.finish();
  const std::string log = run.log();
  EXPECT_NE(log.find("Chargement de\t\t" + run.dir().file("voice2.dsc.rgl")), std::string::npos) << log;
  EXPECT_NE(log.find("Dechargement de\t\t" + run.dir().file("voice2.dsc.axm")), std::string::npos) << log;
}

TEST(ApprModule, InterruptsDropTheChunkAndSelectAVoice) {
  VoiceRun run({voice("v1", "voice1.dsc"), voice("v2", "voice2.dsc")}, "vox v1 v2");
  ASSERT_EQ(run.init(""), 0) << run.log();
  run.engine()->item_trace = 8;
  SycTask* task = run.task();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->module->intr(task, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_NE(run.log().find("Interruption requete SYC_INT_CLEAR"), std::string::npos);
  int32_t word = 1;
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, &word), 1);
  EXPECT_EQ(word, 1);
  word = -1;
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, &word), 1);
  EXPECT_EQ(word, 0);  // the standard voice
  EXPECT_EQ(task->module->intr(task, SYC_INT_PAUSE, nullptr), 0);
  EXPECT_NE(run.log().find("Interruption requete non traitee"), std::string::npos);
  run.engine()->item_trace = 7;
  const size_t before = run.log().size();
  task->module->intr(task, SYC_INT_CLEAR, nullptr);
  EXPECT_EQ(run.log().size(), before);
  run.finish();
}

TEST(ApprModule, UnusableVoicesAreRefusedAtOpen) {
  struct Refusal {
    const char* name;
    VoiceSpec spec;
    const char* message;
  };
  VoiceSpec no_axm = voice("v1", "voice1.dsc");
  no_axm.write_axm = false;
  VoiceSpec bad_rules = voice("v1", "voice1.dsc");
  bad_rules.rules = "PHONEMES a:=b ;";
  VoiceSpec short_axm = voice("v1", "voice1.dsc");
  short_axm.axm_cut = 4;
  VoiceSpec no_silence = voice("v1", "voice1.dsc");
  no_silence.silence = false;
  const Refusal cases[] = {
      {"NoAccessTable", no_axm, "Impossible de localiser la table d'acces voice1.dsc.axm"},
      {"ShortAccessTable", short_axm, "octets au lieu de 2500"},
      {"NoSilencePhone", no_silence, "Pas de phoneme de silence (classe 9)"},
      {"BrokenRules", bad_rules, "le fichier de regles contient des erreurs"},
  };
  for (const Refusal& c : cases) {
    VoiceRun run({c.spec}, "vox v1");
    EXPECT_NE(run.init(""), 0) << c.name;
    EXPECT_NE(run.log().find(c.message), std::string::npos) << c.name << run.log();
    const bool voice_refused = run.log().find("pour la voix #1 (v1), module appr") != std::string::npos ||
                               run.log().find("Acces impossible a la voix #1 (v1)") != std::string::npos;
    EXPECT_TRUE(voice_refused) << c.name;
  }
}

}  // namespace
