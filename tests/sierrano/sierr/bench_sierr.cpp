// sierr_bench [rounds]: words per second per core through predoc, ini,
// spps and sierr over the Spanish benchmark text
// (tests/sierrano/data/texto_bench.txt), output discarded, and the share of
// spps (the same chain without sierr). The figure is the text's input words
// (blank-separated) divided by the CPU time of the thread that runs the
// engine, over the rounds; each round runs a fresh engine.
#include <algorithm>
#include <cstdlib>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/sierrano/preproc/spps_run.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  kvx::test::ChainSetup whole{
      .modules = "predoc ini", .voice = "es1", .options = "-c i", .synthesis = "spps sierr", .voices = spps_test::kVoices};
  kvx::test::ChainSetup front = whole;
  front.synthesis = "spps";
  return kvx::test::words_per_second_bench("sierr_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds, {whole, front});
}
