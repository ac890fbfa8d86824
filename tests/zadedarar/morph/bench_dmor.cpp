// dmor_bench [rounds]: words per second per core through predoc, ini, gppg
// and dmor over the German benchmark text (tests/zadedarar/data/text_bench.txt),
// the front end and gppg alone first so that the second line tells what
// dmor adds; then how many distinct words of the text each pass of the
// analysis settles (1: function words, 2: morphs, 3: clusters) and the
// words no pass reads.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/zadedarar/morph/mor_engine.h"
#include "tests/zadedarar/preproc/gppg_run.h"
#include "zadedarar/morph/mor_context.h"

namespace {

void passes(const char* path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> words;
  const std::regex word_pattern("[A-Za-z\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word_pattern); it != std::sregex_iterator(); ++it) {
    words.insert(it->str());
  }
  kvx::test::MorEngine mor(kvx::test::kMorProjectData);
  if (!mor.loaded()) {
    std::fprintf(stderr, "dmor_bench: the morphology does not load:\n%s\n", mor.messages().c_str());
    return;
  }
  std::map<int, int> settled;
  for (const std::string& w : words) {
    std::string word;
    ucs_utf8_to_cp1252(w, &word);
    word.resize(ucs_cp1252_to_cp437(word.data()));
    for (char& c : word) c = static_cast<char>(dmor_fold_char(static_cast<uint8_t>(c)));
    MorAnalysis a = mor.analysis();
    const MorParse parse = mor_parse_word(a, reinterpret_cast<const uint8_t*>(word.c_str()), -1);
    ++settled[parse.best < 0 ? 0 : a.work->pass];
  }
  std::printf("%zu distinct words: pass 1 %d, pass 2 %d, pass 3 %d, none %d\n", words.size(), settled[1], settled[2],
              settled[3], settled[0]);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::vector<std::string> resources = {"-r", KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc"};
  const int status = kvx::test::words_per_second_bench(
      "dmor_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds,
      {{.modules = "predoc ini", .voice = "de1", .options = "-c i", .args = resources, .synthesis = "gppg",
        .voices = gppg_test::kVoices},
       {.modules = "predoc ini", .voice = "de1", .options = "-c i", .args = resources, .synthesis = "gppg dmor",
        .voices = gppg_test::kVoices}});
  passes(KVX_BENCH_TEXT);
  return status;
}
