// sierr_bench [rounds]: words per second per core through predoc, ini,
// spps and sierr over the Spanish benchmark text
// (tests/sierrano/data/texto_bench.txt), output discarded, and the share of
// spps (the same chain without sierr). The figure is the text's input words
// (blank-separated) divided by the CPU time of the thread that runs the
// engine, over the rounds; each round runs a fresh engine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/sierrano/preproc/spps_run.h"

namespace {

// CPU seconds of the engine thread over the rounds of predoc and ini, then
// the synthesis modules; -1 when the engine does not start.
double run_chain(const spps_test::Script& script, const std::string& syn_modules, int rounds) {
  return kvx::test::engine_seconds(
      "sierr_bench", script,
      {.modules = "predoc ini", .voice = "es1", .options = "-c i", .synthesis = syn_modules, .voices = spps_test::kVoices},
      rounds);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::ifstream in(KVX_BENCH_TEXT);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  if (utf8.empty() || !ucs_utf8_to_cp1252(utf8, &text)) {
    std::fprintf(stderr, "sierr_bench: cannot read %s\n", KVX_BENCH_TEXT);
    return 1;
  }
  const size_t words = kvx::test::word_count(text);
  const spps_test::Script script = kvx::test::text_script(text);
  const double whole = run_chain(script, "spps sierr", rounds);
  const double spps = run_chain(script, "spps", rounds);
  if (whole <= 0 || spps <= 0) return 1;
  const double total_words = static_cast<double>(words) * rounds;
  std::printf("%zu input words x %d rounds\n", words, rounds);
  std::printf("predoc ini spps sierr: %.3f s, %.0f words/s per core\n", whole, total_words / whole);
  std::printf("predoc ini spps:       %.3f s, %.0f words/s per core (%.0f%% of the chain)\n", spps,
              total_words / spps, 100.0 * spps / whole);
  return 0;
}
