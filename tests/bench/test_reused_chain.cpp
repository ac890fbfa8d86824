// The chains the fuzz targets keep for many inputs: an input that leaves
// its chain changed (a coding switched by a command, a voice switched, a
// text cut off by the end of the input) gives the next input nothing of it,
// so each input's items are those a fresh chain gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/reused_chain.h"

namespace {

using kvx::test::ChainRun;
using kvx::test::ChainSetup;
using kvx::test::Flush;
using kvx::test::RunChain;
using kvx::test::RunReusedChain;
using kvx::test::Script;
using kvx::test::Text;
using kvx::test::Value;

const ChainSetup kFront{"predoc ini", "fr1 en2", "", {}, "kvxrec", kvx::test::kTwoVoices};

TEST(ReusedChain, EachInputRunsAsOnAFreshChain) {
  const std::vector<Script> inputs = {
      {Text("\\alpha{dos}caf\x82 \\vox{en2}and more"), Flush()},  // coding and voice switched
      {Text("caf\xe9 cr\xe8me. Deux mots")},                       // no flush: the text is held
      {Value(SYC_VOX, 1), Text("\\speed{40}one two three."), Flush()},
      {Text("caf\xe9 \x82t\xe9."), Flush()},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Script& input : inputs) {
      const ChainRun kept = RunReusedChain(kFront, input);
      const ChainRun fresh = RunChain(kFront, input);
      ASSERT_TRUE(kept.started) << kept.log;
      EXPECT_EQ(kept.items, fresh.items) << "round " << round << ", input " << &input - inputs.data();
    }
  }
}

TEST(ReusedChain, TheLogHoldsOneInput) {
  RunReusedChain(kFront, {Text("\\vox{nobody} x"), Flush()});
  const ChainRun next = RunReusedChain(kFront, {Text("y"), Flush()});
  EXPECT_EQ(next.log.find("nobody"), std::string::npos) << next.log;
  EXPECT_NE(next.log.find("EXECUTION"), std::string::npos) << next.log;
}

TEST(ReusedChain, RecordsThePayloadBytesOfTheNamedKindWhenAsked) {
  const std::string bytes("ab\0cd", 5);
  const Script input{{SYC_PTM_WORD, 0, bytes}, Text("x"), {SYC_PTM_WORD, 0, ""}, Flush()};
  ChainSetup setup{"kvxpass", "fr1"};
  setup.record = SYC_PTM_WORD;
  setup.payloads = true;
  const ChainRun raw = RunReusedChain(setup, input);
  ASSERT_TRUE(raw.started) << raw.log;
  EXPECT_EQ(raw.items, (std::vector<std::string>{bytes, ""}));
  setup.payloads = false;
  const ChainRun text = RunReusedChain(setup, input);
  ASSERT_EQ(text.items.size(), 2u);
  EXPECT_EQ(text.items[0].rfind("SYC_PTM_WORD", 0), 0u) << text.items[0];
}

TEST(ReusedChain, ASetupThatDoesNotStartNeverStarts) {
  const ChainSetup broken{"nosuchmodule", "fr1"};
  EXPECT_FALSE(RunReusedChain(broken, {Text("x"), Flush()}).started);
  EXPECT_FALSE(RunReusedChain(broken, {Text("x"), Flush()}).started);
  EXPECT_TRUE(RunReusedChain(kFront, {Text("x"), Flush()}).started);
}

}  // namespace
