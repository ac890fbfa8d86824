// dmor_bench [rounds]: words per second per core through predoc, ini, gppg
// and dmor over the German benchmark text (tests/zadedarar/data/text_bench.txt),
// the front end and gppg alone first so that the second line tells what
// dmor adds; then how many distinct words of the text each pass of the
// analysis settles (1: function words, 2: morphs, 3: clusters) and the
// words no pass reads; then the accuracy over the held-out words of
// tests/zadedarar/data/morph_heldout.txt (not in the morphology's sources):
// phone error (label edit distance over the labels of the hand
// transcriptions) and word error (labels or main stress not as by hand),
// with the words that differ.
//
// dmor_bench --explain WORD...: each word's analysis on the project's data
// instead: the pass that read it, its cost, and the morphs on its path
// (category and phonetic form), then the result.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string_view>

#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "base/edit_distance.h"
#include "tests/bench/text_runs.h"
#include "tests/zadedarar/transcription_labels.h"
#include "tests/zadedarar/morph/mor_engine.h"
#include "tests/zadedarar/preproc/gppg_run.h"
#include "zadedarar/morph/mor_context.h"

namespace {

std::string folded(const std::string& utf8) {
  std::string word;
  ucs_utf8_to_cp1252(utf8, &word);
  word.resize(ucs_cp1252_to_cp437(word.data()));
  for (char& c : word) c = static_cast<char>(dmor_fold_char(static_cast<uint8_t>(c)));
  return word;
}

// The figures of a part of the held-out list.
struct Figures {
  std::string name;
  size_t phones = 0;
  size_t phone_errors = 0;
  int words = 0;
  int word_errors = 0;

  void print() const {
    if (words == 0 || phones == 0) return;
    std::printf("%s: %d words, phone error %.1f %% (%zu of %zu labels), word error %.1f %% (%d)\n", name.c_str(),
                words, 100.0 * static_cast<double>(phone_errors) / static_cast<double>(phones), phone_errors, phones,
                100.0 * word_errors / words, word_errors);
  }
};

// The held-out words (a line "#: name" opens a part of the list): the words
// that differ, then the figures of each part and of the whole list.
void accuracy(kvx::test::MorEngine& mor, const char* path) {
  Figures all{"held-out words"};
  std::vector<Figures> parts;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#: ", 0) == 0) parts.push_back(Figures{"  " + line.substr(3)});
    const size_t bar = line.find(" | ");
    if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
    const std::string word = line.substr(0, bar);
    const std::string by_hand = line.substr(bar + 3);
    std::string result = mor.analyse(folded(word));
    result = result.substr(0, result.rfind(' '));
    int want_stress = -1;
    int got_stress = -1;
    const std::vector<std::string> want = zad_test::labels_of(by_hand, &want_stress);
    const std::vector<std::string> got = zad_test::labels_of(result, &got_stress);
    const size_t distance = kvx::edit_distance(want, got);
    const bool wrong = distance != 0 || want_stress != got_stress;
    if (wrong) std::printf("  %s: %s, by hand %s\n", word.c_str(), result.c_str(), by_hand.c_str());
    for (Figures* f : {&all, parts.empty() ? nullptr : &parts.back()}) {
      if (f == nullptr) continue;
      f->phones += want.size();
      f->phone_errors += distance;
      ++f->words;
      if (wrong) ++f->word_errors;
    }
  }
  all.print();
  for (const Figures& part : parts) part.print();
}

// The morphs on the path of a word's best analysis, then its result.
void explain(kvx::test::MorEngine& mor, const std::string& utf8) {
  const std::string word = folded(utf8);
  MorAnalysis a = mor.analysis();
  const MorParse parse = mor_parse_word(a, reinterpret_cast<const uint8_t*>(word.c_str()), -1);
  if (parse.best < 0) {
    std::printf("%s: no analysis\n", utf8.c_str());
    return;
  }
  std::vector<std::string> morphs;
  for (int i = parse.best; i > 0; i = a.work->fields[i].back) {
    const MorLexEntry* entry = mor_entry(*mor.data(), a.work->fields[i].entry);
    if (entry == nullptr) continue;
    morphs.push_back(std::string(mor_symbol_name(*mor.data(), entry->category)) + " " +
                     mor_string(*mor.data(), entry->second));
  }
  std::printf("%s: pass %d, cost %d:", utf8.c_str(), a.work->pass, parse.best_quality);
  for (auto m = morphs.rbegin(); m != morphs.rend(); ++m) std::printf(" [%s]", m->c_str());
  std::printf("\n  %s\n", mor.analyse(word).c_str());
}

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
    const std::string word = folded(w);
    MorAnalysis a = mor.analysis();
    const MorParse parse = mor_parse_word(a, reinterpret_cast<const uint8_t*>(word.c_str()), -1);
    ++settled[parse.best < 0 ? 0 : a.work->pass];
  }
  std::printf("%zu distinct words: pass 1 %d, pass 2 %d, pass 3 %d, none %d\n", words.size(), settled[1], settled[2],
              settled[3], settled[0]);
  accuracy(mor, KVX_HELDOUT);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--explain") {
    kvx::test::MorEngine mor(kvx::test::kMorProjectData);
    if (!mor.loaded()) {
      std::fprintf(stderr, "dmor_bench: the morphology does not load:\n%s\n", mor.messages().c_str());
      return 1;
    }
    for (int i = 2; i < argc; ++i) explain(mor, argv[i]);
    return 0;
  }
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
