// pnld_bench [rounds]: words per second per core through predoc, ini and
// pnld over the Dutch benchmark text (tests/lowmarsh/data/tekst_bench.txt).
// The figure is the text's input words (blank-separated) divided by the
// CPU time of the thread that runs the engine, over the rounds; each round
// runs a fresh engine: the feeder, predoc and ini in the input set, pnld
// after them.
#include <algorithm>
#include <cstdlib>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/lowmarsh/preproc/pnld_run.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  return kvx::test::words_per_second_bench(
      "pnld_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds,
      {{.modules = "predoc ini", .voice = "nl1", .options = "-c i", .synthesis = "pnld", .voices = pnld_test::kVoices}});
}
