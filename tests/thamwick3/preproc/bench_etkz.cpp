// etkz_bench [rounds]: words per second per core through predoc, ini and
// etkz over the English benchmark text (tests/thamwick3/data/english_bench.txt).
// The figure is the text's input words (blank-separated) divided by the CPU
// time of the thread that runs the engine, over the rounds; each round runs
// a fresh engine: the feeder, predoc and ini in the input set, spps after
// them.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/thamwick3/preproc/etkz_run.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::ifstream in(KVX_BENCH_TEXT);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  if (utf8.empty() || !ucs_utf8_to_cp1252(utf8, &text)) {
    std::fprintf(stderr, "etkz_bench: cannot read %s\n", KVX_BENCH_TEXT);
    return 1;
  }
  const size_t words = kvx::test::word_count(text);

  const etkz_test::Script script = kvx::test::text_script(text);
  double seconds = 0;
  for (int r = 0; r < rounds; ++r) {
    const kvx::test::TempDir dir;
    std::vector<std::string> args;
    SycProcess* engine = nullptr;
    kvx::test::feed_script() = script;
    if (!etkz_test::start_engine(dir, {"predoc ini", "-c i", etkz_test::kBritish, "etkz"}, &args, &engine)) {
      std::fprintf(stderr, "etkz_bench: the engine did not start:\n%s\n", dir.read("engine.log").c_str());
      return 1;
    }
    const double start = kvx::test::thread_seconds();
    etkz_test::run_engine(&engine);
    seconds += kvx::test::thread_seconds() - start;
  }
  std::printf("%zu input words x %d rounds in %.3f s of engine CPU time: %.0f words/s per core\n", words, rounds,
              seconds, static_cast<double>(words) * rounds / seconds);
  return 0;
}
