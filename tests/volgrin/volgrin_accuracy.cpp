// volgrin_accuracy [--corpus VOICE_DIR] [WORDS]: each word of the list
// (default tests/volgrin/data/accuracy_words.txt: a word, a tab, its
// expected codes) alone through rppr and volgrin on the build's data set
// (or the data set named by KORVEX_BENCH_DATA_ROOT/volgrin/rsrc.dsc);
// prints the word error (any code wrong), the phone error (edit distance
// over the expected codes) and the stress error (the stressed vowel
// elsewhere), and each wrong word. With --corpus, festvox-ru's voice
// folder (unpacked from the package: usr/share/festival/voices/russian/
// msu_ru_nsh_clunits), also its prompts against its labels
// (volgrin_prompts.h). Run by hand.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/edit_distance.h"
#include "tests/volgrin/volgrin_codes.h"
#include "tests/volgrin/volgrin_prompts.h"

namespace {

struct Entry {
  std::string word;
  std::vector<std::string> codes;
};

std::vector<std::string> split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The place of the stressed vowel among the vowels (-1: none).
int stressed_vowel(const std::vector<std::string>& codes) {
  int vowel = 0;
  for (const std::string& c : codes) {
    if (c.size() != 2 || c[1] < '0' || c[1] > '9') continue;
    if (c[1] == '0') return vowel;
    ++vowel;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string corpus;
  int arg = 1;
  if (argc > 2 && std::string(argv[1]) == "--corpus") {
    corpus = argv[2];
    arg = 3;
  }
  const std::string path = argc > arg ? argv[arg] : KVX_SOURCE_DIR "/tests/volgrin/data/accuracy_words.txt";
  const char* root = std::getenv("KORVEX_BENCH_DATA_ROOT");
  const std::string resources = root != nullptr ? std::string(root) + "/volgrin/rsrc.dsc" : KVX_VOLGRIN_DATA "/rsrc.dsc";
  std::ifstream in(path);
  std::vector<Entry> entries;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    entries.push_back({line.substr(0, tab), split(line.substr(tab + 1))});
  }
  if (entries.empty()) {
    std::fprintf(stderr, "volgrin_accuracy: no words in %s\n", path.c_str());
    return 1;
  }
  size_t wrong_words = 0;
  size_t wrong_stress = 0;
  size_t errors = 0;
  size_t phones = 0;
  for (const Entry& e : entries) {
    const std::vector<std::string> got = volgrin_test::spoken_codes(resources, e.word + ".");
    const size_t distance = kvx::edit_distance(got, e.codes);
    errors += distance;
    phones += e.codes.size();
    if (stressed_vowel(got) != stressed_vowel(e.codes)) ++wrong_stress;
    if (distance == 0) continue;
    ++wrong_words;
    std::string shown;
    for (const std::string& c : got) shown += c + " ";
    std::printf("%s: got %s\n", e.word.c_str(), shown.c_str());
  }
  std::printf("%zu words (%s): word error %.1f %%, phone error %.1f %% (%zu of %zu), stress error %.1f %%\n",
              entries.size(), resources.c_str(), 100.0 * wrong_words / entries.size(), 100.0 * errors / phones, errors,
              phones, 100.0 * wrong_stress / entries.size());
  std::string error;
  if (!corpus.empty() && !volgrin_test::compare_prompts(resources, corpus, &error)) {
    std::fprintf(stderr, "volgrin_accuracy: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
