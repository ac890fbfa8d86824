// Lookups per second over a lexicon (run by hand, not by CTest):
//   thamwick3_lexicon_bench [folder]      (default: out/synth/english/data)
// Every word of the folder's lexicon_source.txt is looked up, in rounds,
// through lexicon_lookup into one PronEntry.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "global/syc/sycdata.h"
#include "thamwick3/common/lexicon.h"
#include "tools/lexbuild/lexbuild.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::string(KVX_SOURCE_DIR) + "/out/synth/english/data";
  std::vector<lexbuild::SourceEntry> words;
  std::vector<lexbuild::LeftOut> left_out;
  std::string error;
  // Supplies the keys to look up; entries the reader left out are collected separately and not
  // used here.
  if (!lexbuild::read_source(folder + "/lexicon_source.txt", &words, &left_out, &error)) {
    std::fprintf(stderr, "%s (run scripts/lexicon.sh first)\n", error.c_str());
    return 1;
  }
  SycBareEngine bare("bench");
  SycProcess* engine = bare.get();
  if (engine == nullptr || SycStaticDataInit(engine, nullptr, nullptr, 0, 0) != 1) return 1;
  // Obtains the named segment for one file and runs its loader on it. The result is null when
  // either step fails.
  auto load = [&](const char* file, SycStadLoader loader) {
    const std::string path = folder + "/" + file;
    SycStad* stad = SycGetStad(engine, LEXICON_SEGMENT, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
    return stad != nullptr && SycLoadStad(loader, engine, LEXICON_SEGMENT, stad, 0) != 0 ? stad : nullptr;
  };
  SycStad* range = load(lexbuild::kRangeFile, lexicon_load_range);
  SycStad* total = load(lexbuild::kTotalFile, lexicon_load_total);
  SycStad* blocks = load(lexbuild::kBlocksFile, lexicon_load_group_ends);
  SycStad* offsets = load(lexbuild::kOffsetsFile, lexicon_load_group_offsets);
  // One entry receives the result of each lookup, so no time goes into creating entries.
  PronEntry entry{};
  const int rounds = 5;
  size_t found = 0;
  // Started after the files are loaded, so only lookups are timed. A steady clock is not affected
  // by changes to the system time.
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    // The results are added up over all rounds, so if each lookup returns 1, 1000 words give 5000
    // found, not 1000.
    for (const lexbuild::SourceEntry& w : words) found += static_cast<size_t>(lexicon_lookup(engine, range, total, blocks, offsets, w.key.c_str(), &entry));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 1000 words in 5 rounds are 5000 lookups; done in 0.5 seconds, they print as 10000 lookups/s.
  const double lookups = static_cast<double>(words.size()) * rounds;
  std::printf("%zu words, %d rounds: %.0f lookups/s (%zu found)\n", words.size(), rounds, lookups / seconds, found);
  return 0;
}
