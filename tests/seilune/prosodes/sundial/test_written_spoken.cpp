// Written French (digits, abbreviations, units) read as the same sentence
// spelled out in words (data/written_spoken.txt): each side goes through
// the whole French text chain (predoc, ini, abrev, except, fppf, ftag,
// file2sp, prosodial) and its phones and pauses are compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/same_reading.h"
#include "tests/bench/text_runs.h"

namespace {

std::string read_french(const std::string& utf8_text) {
  const kvx::test::ChainSetup setup{.modules = "predoc ini abrev except",
                                    .options = "-c i",
                                    .synthesis = "fppf ftag file2sp prosodial kvxrec"};
  const kvx::test::ChainRun run =
      kvx::test::RunChain(setup, kvx::test::text_script(kvx::test::Cp1252(utf8_text) + "\n"));
  if (!run.started) return "(the chain did not start: " + run.log + ")";
  return kvx::test::phones_and_pauses(run.items);
}

TEST(FrenchWrittenSpoken, WrittenFormsReadAsTheirWords) {
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  EXPECT_EQ(kvx::test::DifferentReadings(KVX_TEST_DATA_DIR "/written_spoken.txt", read_french), "");
  unsetenv("KORVEX_DATA_ROOT");
}

}  // namespace
