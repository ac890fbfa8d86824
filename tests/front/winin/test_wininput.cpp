// The text input module in a whole engine instance: its items at open,
// client text cut into pieces, generation marks across resets, the voice of
// a reset, and the end of the input.
#include "front/winin/syc_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/bench_modules.h"

namespace {

// wininput feeds a recorder; the channel's main voice is the second voice.
const char* const kChannels =
    "PROCES wintest\n"
    "IN\n"
    "mdl wininput kvxrec\n"
    "vox en2\n"
    "SYN\n"
    "mdl kvxtone\n"
    "OUT\n"
    "mdl null\n";

// rfind with position 0 can match at the start of the item alone, so this is a prefix test.
// Matches keep the order in which they were recorded.
std::vector<std::string> items_starting(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& item : kvx::test::recorded_items()) {
    if (item.rfind(prefix, 0) == 0) out.push_back(item);
  }
  return out;
}

// Runs the engine over one client text and returns what wininput wrote.
class WininputRun : public ::testing::Test {
 protected:
  // The text has to be set before the input is ended, and the recorded items are complete once
  // ExecAndClose returns. An empty text skips SetText altogether, which is not the same as setting
  // an empty text: the latter produces a flush. A failed ASSERT leaves this helper but not the
  // calling test, so callers check the item list before indexing it.
  void Run(const std::string& text, const std::string& channels = kChannels) {
    ASSERT_TRUE(engine_.Init(channels)) << engine_.Log();
    if (!text.empty()) engine_.SetText(text);
    engine_.EndInput();
    engine_.ExecAndClose();
  }
  const std::vector<std::string>& items() { return kvx::test::recorded_items(); }

  // Each test gets its own fixture object, and with it a new engine.
  kvx::test::EngineBench engine_;
};

TEST_F(WininputRun, OpensWithTheChannelVoiceItsCodingAndAFirstMark) {
  Run("");
  // Guards the fixed indexes 0 to 3 and the call to back() below.
  ASSERT_GE(items().size(), 5u) << engine_.Log();
  EXPECT_EQ(items()[0], "SYC_VOX          en2");
  EXPECT_EQ(items()[1], "SYC_ALPHA        dos Code PC/DOS") << "coding 0";
  EXPECT_EQ(items()[2], "SYC_SGM          DEB # 1");
  // The first turn marks generation 1.
  EXPECT_EQ(items()[3].rfind("SYC_SGM", 0), 0u);
  EXPECT_NE(items()[3].find("# 1"), std::string::npos) << items()[3];
  EXPECT_EQ(items().back().rfind("SYC_FIN", 0), 0u);
}

TEST_F(WininputRun, ALongTextArrivesInPiecesWithOneFlushAfterTheLast) {
  // The phrase has 38 characters, so the loop stops at 35 copies, 1330 characters, enough for the
  // three pieces expected below.
  std::string text;
  while (text.size() < 1300) text += "Une phrase assez longue pour le test. ";
  Run(text);
  std::string joined;
  int flushes_after_text = 0;
  int pieces = 0;
  bool last_was_text = false;
  for (const std::string& item : items()) {
    if (item.rfind("SYC_TXT", 0) == 0) {
      ++pieces;
      const size_t open = item.find('{');
      // Takes what lies between the first and the last brace of the rendered item. The phrase
      // itself has no braces, so the pieces join up to the client text.
      joined += item.substr(open + 1, item.rfind('}') - open - 1);
      last_was_text = true;
      continue;
    }
    if (item.rfind("SYC_FLUSH", 0) == 0) {
      EXPECT_TRUE(last_was_text) << "a flush follows the last piece only";
      ++flushes_after_text;
    }
    // Text items leave the loop body early through continue, so the flag survives just to the next
    // item. A flush with anything between it and the text fails the check above.
    last_was_text = false;
  }
  EXPECT_GE(pieces, 3);
  EXPECT_EQ(flushes_after_text, 1);
  EXPECT_EQ(joined, text);
}

TEST_F(WininputRun, AnEmptyTextGivesItsFlushOnly) {
  // Run is not used here because it would skip SetText for an empty string, and the flush comes
  // from that call.
  ASSERT_TRUE(engine_.Init(kChannels)) << engine_.Log();
  engine_.SetText("");
  engine_.EndInput();
  engine_.ExecAndClose();
  EXPECT_TRUE(items_starting("SYC_TXT").empty());
  EXPECT_EQ(items_starting("SYC_FLUSH").size(), 1u);
}

TEST_F(WininputRun, ResetsNumberTheGenerationsAndRestoreTheVoice) {
  ASSERT_TRUE(engine_.Init(kChannels)) << engine_.Log();
  // The interrupts go straight to the module's handler before the engine runs, so their effects
  // show up in the items of the first turn.
  SycTask* task = engine_.task(SYC_SET_IN, 0);
  ASSERT_NE(task, nullptr);
  int32_t voice = -1;
  // A null voice pointer still counts as a reset for the generation but writes no SYC_VOX item.
  // That is why four resets and the opening voice give four voice items and not five.
  EXPECT_EQ(task->module->intr(task, SYC_INT_CLEAR, nullptr), 1) << "a mode change: no voice";
  EXPECT_EQ(task->module->intr(task, SYC_INT_CLEAR, &voice), 1) << "a purge: the open-time voice";
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, &voice), 1);
  voice = 0;
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, &voice), 1);
  // A refused interrupt must leave the generation alone: 1 at open plus the four accepted resets
  // gives the 5 checked below.
  EXPECT_EQ(task->module->intr(task, SYC_INT_PAUSE, nullptr), 0) << "other interrupts are not taken";
  engine_.SetText("bonjour");
  engine_.EndInput();
  engine_.ExecAndClose();

  const auto voices = items_starting("SYC_VOX");
  EXPECT_EQ(voices, (std::vector<std::string>{"SYC_VOX          en2", "SYC_VOX          en2", "SYC_VOX          en2",
                                              "SYC_VOX          fr1"}))
      << "a negative voice gives the open-time voice; " << engine_.Log();
  const auto marks = items_starting("SYC_SGM");
  // One mark from the open and one from the first turn: the resets raise the number without
  // writing a mark of their own.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NE(marks[1].find("# 5"), std::string::npos) << "four resets after open: generation 5; " << marks[1];
}

TEST_F(WininputRun, AChannelWithoutAMainVoiceStartsOnTheDefaultVoice) {
  // The channel text differs from kChannels in its "vox all" line, which names no single voice.
  // The voice expected is then fr1, the one that voice number 0 selects in the reset test.
  Run("", "PROCES wintest\nIN\nmdl wininput kvxrec\nvox all\nSYN\nmdl kvxtone\nOUT\nmdl null\n");
  ASSERT_FALSE(items().empty()) << engine_.Log();
  EXPECT_EQ(items()[0], "SYC_VOX          fr1");
}

}  // namespace
