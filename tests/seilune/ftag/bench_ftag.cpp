// ftag_bench [rounds]: words per second per core through predoc, ini, fppf
// and ftag over the French benchmark text (tests/seilune/data/texte_bench.txt).
// The figure is the text's input words (blank-separated) divided by the CPU
// time of the thread that runs the engine, over the rounds; each round runs
// a fresh engine: the feeder, predoc and ini in the input set, fppf and
// ftag after them. The text is read in Windows-1252 (predoc -c i).
#include <algorithm>
#include <cstdlib>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/seilune/fppf/fppf_run.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  return kvx::test::words_per_second_bench("ftag_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds,
                                           {fppf_test::chain("predoc ini", "-c i", "fppf ftag")});
}
