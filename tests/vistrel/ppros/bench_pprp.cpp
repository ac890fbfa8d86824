// pprp_bench [rounds]: words per second per core through predoc, ini, pppp,
// pphp and pprp over the Polish benchmark text
// (tests/vistrel/data/tekst_bench.txt), output discarded, and the share of
// pppp (the same run without pphp and pprp). The figures are the text's
// input words divided by the CPU time of the thread that runs the engine,
// over the rounds; each round runs a fresh engine. The text is read in
// ISO-8859-2 (predoc -c i); the dictionaries are the project's.
#include <algorithm>
#include <cstdlib>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/vistrel/preproc/pppp_run.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  kvx::test::ChainSetup whole = pppp_test::chain("predoc ini", "-c i", "pppp pphp pprp");
  whole.args = {"-r", KVX_RESOURCES};
  kvx::test::ChainSetup front = whole;
  front.synthesis = "pppp";
  return kvx::test::words_per_second_bench("pprp_bench", KVX_BENCH_TEXT, ucs_utf8_to_latin2, rounds, {whole, front});
}
