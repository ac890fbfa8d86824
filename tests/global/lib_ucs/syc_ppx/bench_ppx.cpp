// Words per second through the pre-processing runtime: a text of words,
// punctuation and numbers, with a pause every so often, run through the
// test instance on a whole engine (feeder, module, recorder). A program,
// not a test:  ppx_bench [words]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/global/lib_ucs/syc_ppx/ppx_bench.h"

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
  static const char* const kWords[] = {"le", "chat", "dort", "sur", "la", "table", ",", "12/05/99", "maison", "."};
  std::vector<ppx_test::Item> script;
  script.reserve(static_cast<size_t>(count) + static_cast<size_t>(count) / 20 + 1);
  for (int i = 0; i < count; ++i) {
    script.push_back(ppx_test::word(kWords[i % 10]));
    if (i % 20 == 19) script.push_back(ppx_test::sil(100));
  }
  script.push_back(ppx_test::flush());

  const auto start = std::chrono::steady_clock::now();
  ppx_test::Options options;
  options.keep_items = false;
  const ppx_test::Result result = ppx_test::run(script, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!result.started) {
    std::fprintf(stderr, "the engine did not start:\n%s\n", result.log.c_str());
    return 1;
  }
  std::printf("%d words, %zu items out, %.3f s: %.0f words/s\n", count, result.item_count, seconds,
              count / seconds);
  return 0;
}
