// gppg_bench [rounds]: words per second per core through predoc, ini and
// gppg over the German benchmark text (tests/zadedarar/data/text_bench.txt).
// The figure is the text's input words (blank-separated) divided by the CPU
// time of the thread that runs the engine, over the rounds; each round runs
// a fresh engine: the feeder, predoc and ini in the input set, gppg after
// them. A first chain with a module that passes every item in gppg's place
// gives the front end's own time, so the second line tells gppg's share.
#include <algorithm>
#include <cstdlib>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/zadedarar/preproc/gppg_run.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  return kvx::test::words_per_second_bench(
      "gppg_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds,
      {{.modules = "predoc ini", .voice = "de1", .options = "-c i", .synthesis = "kvxpass", .voices = gppg_test::kVoices},
       {.modules = "predoc ini", .voice = "de1", .options = "-c i", .synthesis = "gppg", .voices = gppg_test::kVoices}});
}
