// f2s_category_accuracy [-v] [-n WORST] [--setup] [--set-n] [--words] [SENTENCES]: the accuracy
// of the French analysis' word categories (run by hand) over hand-tagged
// sentences (data/category_sentences.txt by default). Each sentence goes
// through the text passes, the transcription and the category passes as
// the module runs them; every word's category is read as a word class and
// compared with the tag written after it. Prints the category error, the
// commonest confusions and the worst words; -v lists every wrong word and
// the sentences whose words do not line up with the tagged ones; --words
// prints every sentence's words as the passes left them
// (word/category/phonemes in the notation, punctuation included). The
// build's table set is read (the checked-in sources); --setup reads the
// set-up's (out/synth, with the set-up lexicon) when it exists. --set-n
// runs table set n (the engine's module option -p, plain typography).
//
// A sentence line: words written "word/TAG", a word ending in an
// apostrophe or a hyphen joined to the next one ("l'/D arbre/N", "vient-/V
// il/Pr"), punctuation without a tag. Tags: V N Np A D Pr P Ng Av Pp Pt Nb Sb C I.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "seilune/file2sp/f2s_context.h"
#include "seilune/file2sp/f2s_phonetic.h"
#include "seilune/file2sp/f2s_pstr.h"
#include "tests/bench/accuracy.h"
#include "tests/bench/engine_bench.h"
#include "tests/seilune/file2sp/f2s_text_codes.h"

namespace {

// The word class of a category (the project's categories.csv); "?" for a
// category the passes left open or ambiguous.
const char* word_class(int category) {
  struct Range {
    int first, last;
    const char* name;
  };
  static constexpr Range kRanges[] = {
      {1, 6, "V"},     {7, 7, "I"},      {8, 8, "Pr"},     {9, 10, "N"},     {11, 11, "P"},    {12, 12, "N"},
      {13, 13, "P"},   {14, 14, "I"},    {15, 17, "V"},    {18, 24, "A"},    {25, 35, "D"},    {36, 36, "P"},
      {37, 43, "D"},   {44, 44, "Pr"},   {45, 45, "D"},    {46, 46, "Pr"},   {47, 48, "P"},    {49, 49, "N"},
      {50, 56, "Pr"},  {57, 57, "P"},    {58, 66, "Pr"},   {67, 67, "Ng"},   {68, 73, "Av"},   {74, 74, "Pp"},
      {75, 85, "P"},   {86, 90, "Nb"},   {91, 102, "Sb"},  {103, 104, "Pp"}, {105, 105, "C"},  {106, 106, "N"},
      {107, 108, "Pt"}, {109, 109, "Np"}, {153, 155, "P"},  {157, 159, "P"},
  };
  for (const Range& r : kRanges) {
    if (category >= r.first && category <= r.last) return r.name;
  }
  return "?";
}

struct Tagged {
  std::string word;  // UTF-8
  std::string tag;
};

struct Sentence {
  std::string text;  // UTF-8, as written
  std::vector<Tagged> words;
};

std::vector<Sentence> read_sentences(const std::string& path) {
  std::vector<Sentence> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    Sentence s;
    size_t at = 0;
    while (at < line.size()) {
      while (at < line.size() && line[at] == ' ') ++at;
      if (at >= line.size()) break;
      const size_t end = std::min(line.find(' ', at), line.size());
      const std::string token = line.substr(at, end - at);
      at = end;
      const size_t slash = token.rfind('/');
      const std::string word = slash == std::string::npos ? token : token.substr(0, slash);
      if (!s.text.empty() && s.text.back() != '\'' && s.text.back() != '-') s.text += ' ';
      s.text += word;
      if (slash != std::string::npos) s.words.push_back({word, token.substr(slash + 1)});
    }
    if (!s.words.empty()) out.push_back(std::move(s));
  }
  return out;
}

// A word the text passes made of punctuation alone (".." ",,"): not scored.
bool punctuation(const PStr* s) {
  for (int i = 1; i <= s[0]; ++i) {
    const uint8_t c = s[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80) return false;
  }
  return true;
}

struct Got {
  std::string word;  // as the passes left it
  int category;
};

// The words of one sentence after the module's passes.
std::vector<Got> analyse(SycProcess* engine, F2sContext* c, const std::string& utf8, bool show) {
  const std::string text = kvx::test::F2sCp437(utf8);
  PStrFromC(c->sentence, sizeof c->sentence, text.c_str());
  PStrFromC(c->sentenceText, sizeof c->sentenceText, text.c_str());
  std::vector<Got> out;
  if (F2sAnalyseSentence(engine, c) == 1) {
    for (int w = 0; w < c->wordCount; ++w) {
      if (show) {
        std::string phonemes;
        const PStr* lex = c->words[w].lex.get();
        for (int i = 1; lex != nullptr && i <= lex[0]; ++i) phonemes += F2sPhonemeNotation(lex[i]);
        std::printf("%s/%d/%s ", kvx::test::F2sUtf8(c->words[w].text).c_str(), c->words[w].category, phonemes.c_str());
      }
      if (!punctuation(c->words[w].text)) out.push_back({kvx::test::F2sUtf8(c->words[w].text), c->words[w].category});
    }
  }
  if (show) std::printf("\n");
  F2sShiftContexts(c, 0);
  return out;
}

struct Score {
  int words = 0, wrong = 0, misaligned = 0;
  std::map<std::pair<std::string, std::string>, int> confusions;  // (want, got)
  std::map<std::string, std::pair<int, std::string>> worst;       // word -> count, last "want->got"
};

void print(const Score& s, size_t worst) {
  std::printf("f2s_category_accuracy: %d words, %d wrong: category error %.1f %%", s.words, s.wrong,
              s.words ? 100.0 * s.wrong / s.words : 0.0);
  if (s.misaligned) std::printf(" (%d sentences not lined up, left out)", s.misaligned);
  std::printf("\n");
  std::vector<std::pair<int, std::string>> rows;
  for (const auto& [key, n] : s.confusions) rows.emplace_back(n, key.first + " read as " + key.second);
  std::sort(rows.rbegin(), rows.rend());
  std::printf("commonest confusions:\n");
  for (size_t i = 0; i < rows.size() && i < worst; ++i) std::printf("  %3d  %s\n", rows[i].first, rows[i].second.c_str());
  rows.clear();
  for (const auto& [word, v] : s.worst) rows.emplace_back(v.first, word + " (" + v.second + ")");
  std::sort(rows.rbegin(), rows.rend());
  std::printf("worst words:\n");
  for (size_t i = 0; i < rows.size() && i < worst; ++i) std::printf("  %3d  %s\n", rows[i].first, rows[i].second.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = kvx::test::ParseAccuracyOptions(argc, argv, KVX_TEST_DATA_DIR "/category_sentences.txt");
  bool setup_tables = false, show = false, set_n = false;
  for (const auto& o : options.others) {
    setup_tables = setup_tables || o == "--setup";
    show = show || o == "--words";
    set_n = set_n || o == "--set-n";
  }
  const auto sentences = read_sentences(options.list);
  if (sentences.empty()) {
    std::fprintf(stderr, "f2s_category_accuracy: no sentences in %s\n", options.list.c_str());
    return 1;
  }
  const std::string setup_root = KVX_SOURCE_DIR "/out/synth";
  const bool use_setup = setup_tables && std::ifstream(setup_root + "/french/data/rsrc.dsc").good();
  if (setup_tables && !use_setup) std::fprintf(stderr, "f2s_category_accuracy: no set-up table set, the build's\n");
  setenv("KORVEX_DATA_ROOT", use_setup ? setup_root.c_str() : KVX_BINARY_DIR "/synth", 1);
  kvx::test::ChainSetup setup;
  setup.modules = "file2sp";
  if (set_n) setup.args = {"-m", "-p"};
  kvx::test::ModuleChain chain(setup);
  if (!chain.Init()) {
    std::fprintf(stderr, "f2s_category_accuracy: the engine does not start\n%s", chain.Log().c_str());
    return 1;
  }
  auto* context = static_cast<F2sContext*>(chain.Data(0));
  Score score;
  for (const Sentence& s : sentences) {
    const std::vector<Got> got = analyse(chain.engine(), context, s.text, show);
    if (got.size() != s.words.size()) {
      ++score.misaligned;
      if (options.verbose) {
        std::printf("not lined up: %s ->", s.text.c_str());
        for (const Got& g : got) std::printf(" %s", g.word.c_str());
        std::printf("\n");
      }
      continue;
    }
    for (size_t i = 0; i < got.size(); ++i) {
      const std::string have = word_class(got[i].category);
      ++score.words;
      if (have == s.words[i].tag) continue;
      ++score.wrong;
      ++score.confusions[{s.words[i].tag, have}];
      auto& w = score.worst[s.words[i].word];
      ++w.first;
      w.second = s.words[i].tag + "->" + have + " " + std::to_string(got[i].category);
      if (options.verbose) {
        std::printf("%s: %s is %s (%d), not %s\n", s.text.c_str(), s.words[i].word.c_str(), have.c_str(),
                    got[i].category, s.words[i].tag.c_str());
      }
    }
  }
  print(score, options.worst);
  return 0;
}
