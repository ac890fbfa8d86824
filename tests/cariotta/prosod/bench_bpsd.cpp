// bpsd_bench [rounds]: words per second per core through predoc, ini,
// bppb, bgra, bfon and bpsd over the Brazilian Portuguese benchmark text
// (tests/cariotta/data/texto_bench.txt), output (SYC_PHO) discarded, and
// the same run stopped after bfon, bgra and bppb: the differences are each
// module's share. The figures are the text's input words divided by the
// CPU time of the thread that runs the engine, over the rounds; each round
// runs a fresh engine. The data are the project's.
#include <algorithm>
#include <cstdlib>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const char* voices = "br1 br - M 100 100 100 100 100 100 regr regles.rgl dicophon.dsc\n";
  kvx::test::ChainSetup whole{.modules = "predoc ini", .voice = "br1", .options = "-c i",
                              .args = {"-r", KVX_RESOURCES}, .synthesis = "bppb bgra bfon bpsd", .voices = voices};
  std::vector<kvx::test::ChainSetup> chains{whole};
  for (const char* part : {"bppb bgra bfon", "bppb bgra", "bppb"}) {
    chains.push_back(whole);
    chains.back().synthesis = part;
  }
  return kvx::test::words_per_second_bench("bpsd_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds, chains);
}
