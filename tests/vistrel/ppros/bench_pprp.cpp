// pprp_bench [rounds]: words per second per core through predoc, ini, pppp,
// pphp and pprp over the Polish benchmark text
// (tests/vistrel/data/tekst_bench.txt), output discarded, and the share of
// pppp (the same run without pphp and pprp). The figures are the text's
// input words divided by the CPU time of the thread that runs the engine,
// over the rounds; each round runs a fresh engine. The text is read in
// ISO-8859-2 (predoc -c i); the dictionaries are the project's.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/vistrel/preproc/pppp_run.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::ifstream in(KVX_BENCH_TEXT);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  if (utf8.empty() || !ucs_utf8_to_latin2(utf8, &text)) {
    std::fprintf(stderr, "pprp_bench: cannot read %s\n", KVX_BENCH_TEXT);
    return 1;
  }
  const size_t words = kvx::test::word_count(text);
  const pppp_test::Script script = kvx::test::text_script(text);
  kvx::test::ChainSetup whole = pppp_test::chain("predoc ini", "-c i", "pppp pphp pprp");
  whole.args = {"-r", KVX_RESOURCES};
  kvx::test::ChainSetup front = whole;
  front.synthesis = "pppp";
  const double chain = kvx::test::engine_seconds("pprp_bench", script, whole, rounds);
  const double alone = kvx::test::engine_seconds("pprp_bench", script, front, rounds);
  if (chain <= 0 || alone <= 0) return 1;
  const double total = static_cast<double>(words) * rounds;
  std::printf("%zu input words x %d rounds: predoc ini pppp pphp pprp %.0f words/s per core (%.3f s);"
              " predoc ini pppp alone %.0f words/s (%.0f%% of the chain's time)\n",
              words, rounds, total / chain, chain, total / alone, 100.0 * alone / chain);
  return 0;
}
