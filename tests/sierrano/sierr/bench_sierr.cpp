// sierr_bench [rounds]: words per second per core through predoc, ini,
// spps and sierr over the Spanish benchmark text
// (tests/sierrano/data/texto_bench.txt), output discarded, and the share of
// spps (the same chain without sierr). The figure is the text's input words
// (blank-separated) divided by the CPU time of the thread that runs the
// engine, over the rounds; each round runs a fresh engine.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/sierrano/preproc/spps_run.h"

namespace {

constexpr size_t kChunk = 8000;  // bytes of one text item

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The text as items of at most kChunk bytes cut after a line, and a flush.
spps_test::Script text_items(const std::string& text) {
  spps_test::Script script;
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.size(), at + kChunk);
    const size_t line = text.rfind('\n', end - 1);
    if (end < text.size() && line != std::string::npos && line > at) end = line + 1;
    script.push_back({SYC_TXT, 0, text.substr(at, end - at)});
    at = end;
  }
  script.push_back(spps_test::flush());
  return script;
}

// CPU seconds of the engine thread over the rounds of one chain; -1 when
// the engine does not start.
double run_chain(const spps_test::Script& script, const std::string& syn_modules, int rounds) {
  double seconds = 0;
  for (int r = 0; r < rounds; ++r) {
    const kvx::test::TempDir dir;
    std::vector<std::string> args;
    SycProcess* engine = nullptr;
    kvx::test::feed_script() = script;
    if (!spps_test::start_engine(dir, {"predoc ini", "-c i", "es1", syn_modules}, &args, &engine)) {
      std::fprintf(stderr, "sierr_bench: the engine did not start:\n%s\n", dir.read("engine.log").c_str());
      return -1;
    }
    const double start = thread_seconds();
    spps_test::run_engine(&engine);
    seconds += thread_seconds() - start;
  }
  return seconds;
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
  std::istringstream count(text);
  size_t words = 0;
  for (std::string w; count >> w;) ++words;

  const spps_test::Script script = text_items(text);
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
