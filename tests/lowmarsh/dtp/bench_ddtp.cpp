// ddtp_bench [rounds]: words per second per core from Dutch text to
// phonemes (SYC_PHO) through predoc, ini, pnld, dg2p, ddvf and ddtp over
// the Dutch benchmark text (tests/lowmarsh/data/tekst_bench.txt), with the
// sample lexicons of the build tree; then the chain cut after each module,
// whose share of the whole gives each module's part. The figure is the
// text's input words divided by the CPU time of the thread that runs the
// engine, over the rounds of fresh engines.
#include <algorithm>
#include <cstdlib>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  static const char* const kVoices = "nl1 du - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
  dg2p_test::SampleLexicons lexicons;
  auto chain = [](const char* synthesis) {
    return kvx::test::ChainSetup{
        .modules = "predoc ini", .voice = "nl1", .options = "-c i", .synthesis = synthesis, .voices = kVoices};
  };
  return kvx::test::words_per_second_bench(
      "ddtp_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds,
      {chain("pnld dg2p ddvf ddtp"), chain("pnld"), chain("pnld dg2p"), chain("pnld dg2p ddvf")});
}
