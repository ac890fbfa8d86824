// Replays the seed corpus of the Russian chain's text fuzz target; and the
// chain that target keeps for all its inputs gives each text what a fresh
// chain gives, whatever commands the text before it held (the prosodic
// parameters the commands change start from the voice's own at every open).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/bench/reused_chain.h"
#include "tests/tools/support/fuzz_corpus.h"
#include "tests/volgrin/volgrin_run.h"
#include "tests/volgrin/volgrin_text_fuzz_body.h"

namespace {

TEST(VolgrinTextFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_volgrin_text";
  EXPECT_GE(kvx::test::replay_corpus(corpus, volgrin_text_fuzz::SpeakBytes), 8);
}

TEST(VolgrinTextFuzzCorpus, TheKeptChainForgetsTheCommandsOfTheTextBefore) {
  const kvx::test::ChainSetup setup = volgrin_test::chain_setup(KVX_VOLGRIN_DATA "/rsrc.dsc", "rppr volgrin");
  const kvx::test::Script commands = {volgrin_test::text("{Time=2}{Pitch=300} один {Pause=2} два."),
                                      kvx::test::Flush()};
  const kvx::test::Script plain = {volgrin_test::text("В 1999 году было три дома."), kvx::test::Flush()};
  const kvx::test::ChainRun fresh = kvx::test::RunChain(setup, plain);
  ASSERT_TRUE(fresh.started) << fresh.log;
  ASSERT_NE(kvx::test::RunReusedChain(setup, commands).items, kvx::test::RunChain(setup, plain).items);
  EXPECT_EQ(kvx::test::RunReusedChain(setup, plain).items, fresh.items);
}

}  // namespace
