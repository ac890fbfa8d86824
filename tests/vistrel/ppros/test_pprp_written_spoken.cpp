// Polish written forms read as the same sentences spelled out in words:
// each row of data/written_spoken.txt goes through predoc, ini, pppp, pphp
// and pprp (with the project's dictionaries) on both sides, and the phoneme
// labels and pauses must agree.
#include <gtest/gtest.h>

#include <string>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/same_reading.h"
#include "tests/bench/text_runs.h"
#include "tests/vistrel/preproc/pppp_run.h"

namespace {

const std::string kChainResources = KVX_BINARY_DIR "/vistrel/pphon/rsrc.dsc";

// The phoneme labels and pauses of a text's run, in order, without their
// timing or pitch.
std::string phonemes_and_pauses(const std::string& utf8_text) {
  std::string text;
  ucs_utf8_to_latin2(utf8_text, &text);
  const kvx::test::ChainSetup setup{.modules = "predoc ini",
                                    .voice = "pl1",
                                    .options = "-c i",
                                    .args = {"-r", kChainResources},
                                    .synthesis = "pppp pphp pprp kvxrec",
                                    .voices = pppp_test::kVoices};
  const kvx::test::ChainRun run = kvx::test::RunChain(setup, {{SYC_TXT, 0, text}, kvx::test::Flush()});
  // A chain that says nothing must not make two texts read alike.
  if (!run.started) return "no start for \"" + utf8_text + "\": " + run.log;
  return kvx::test::phones_and_pauses(run.items);
}

TEST(PprpWrittenSpoken, WrittenFormsReadAsTheirWords) {
  EXPECT_EQ(kvx::test::DifferentReadings(std::string(KVX_TEST_DATA_DIR) + "/written_spoken.txt", phonemes_and_pauses),
            "");
}

}  // namespace
