// prosodial_bench [rounds]: words per second per core from French text to
// SYC_PHO through predoc, ini, fppf, ftag, file2sp and prosodial over the
// French benchmark text (tests/seilune/data/texte_bench.txt), output
// discarded, and the same run stopped after file2sp, ftag and fppf: the
// differences are each module's share. The figures are the text's input
// words divided by the CPU time of the thread that runs the engine, over
// the rounds; each round runs a fresh engine. The text is read in
// Windows-1252 (predoc -c i); file2sp's tables are the build's.
#include <algorithm>
#include <cstdlib>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const char* voices = "fr1 fr - M 100 100 100 100 100 100 - regles.rgl dicophon.dsc\n";
  kvx::test::ChainSetup whole{.modules = "predoc ini", .voice = "fr1", .options = "-c i",
                              .args = {"-r", KVX_RESOURCES}, .synthesis = "fppf ftag file2sp prosodial",
                              .voices = voices};
  std::vector<kvx::test::ChainSetup> chains{whole};
  for (const char* part : {"fppf ftag file2sp", "fppf ftag", "fppf"}) {
    chains.push_back(whole);
    chains.back().synthesis = part;
  }
  return kvx::test::words_per_second_bench("prosodial_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds, chains);
}
