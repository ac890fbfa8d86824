// volgrin_bench [rounds]: words per second per core through predoc, ini,
// rppr and volgrin over the Russian benchmark text
// (tests/volgrin/data/tekst_bench.txt), output (SYC_PHO, SYC_SIL)
// discarded, and the same run stopped after rppr: the difference is the
// module's share. The figures are the text's input words divided by the CPU
// time of the thread that runs the engine, over the rounds; each round runs
// a fresh engine on the build's data set, or on the one named by
// KORVEX_BENCH_DATA_ROOT/volgrin/rsrc.dsc (the set-up's: out/synth).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const char* root = std::getenv("KORVEX_BENCH_DATA_ROOT");
  const std::string resources = root != nullptr ? std::string(root) + "/volgrin/rsrc.dsc" : KVX_VOLGRIN_DATA "/rsrc.dsc";
  const char* voices = "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
  kvx::test::ChainSetup whole{.modules = "predoc ini", .voice = "ru1", .options = "-c i",
                              .args = {"-r", resources}, .synthesis = "rppr volgrin",
                              .voices = voices};
  std::vector<kvx::test::ChainSetup> chains{whole};
  chains.push_back(whole);
  chains.back().synthesis = "rppr";
  return kvx::test::words_per_second_bench("volgrin_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1251, rounds, chains);
}
