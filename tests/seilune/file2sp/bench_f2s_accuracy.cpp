// f2s_accuracy [-v] [WORDS]: the accuracy of the French word transcription
// (run by hand) over a hand-written list of words and their pronunciation
// (data/accuracy_words.txt by default), each word alone through the
// transcription order on the build's tables: the words whose phonemes are
// all right, and the phonemes right by edit distance over all the expected
// ones. With -v every word that differs is listed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "seilune/file2sp/f2s_phonetic.h"
#include "seilune/file2sp/f2s_transcribe.h"
#include "tests/bench/edit_distance.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/table_rows.h"

extern const unsigned char ucs_table_cp1252_to_cp437[256];

namespace {

std::vector<std::string> split_tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// The phonemes of one word (UTF-8), one notation token each.
std::vector<std::string> transcribe(kvx::test::ModuleChain& chain, F2sContext* c, const std::string& utf8) {
  std::string word = kvx::test::Cp1252(utf8);
  for (char& ch : word) {
    ch = static_cast<char>(ucs_table_cp1252_to_cp437[static_cast<unsigned char>(ch)]);
    if (ch == '\x87') ch = '\x80';
  }
  c->wordCount = 1;
  c->curWord = 0;
  c->stemStart = 1;
  c->prevNumberClass = 0;
  c->workText[0] = 0;
  PStrFromC(c->words[0].text, sizeof c->words[0].text, word.c_str());
  c->words[0].category = 0;
  c->words[0].flags = 0;
  F2sTranscribeWord(chain.engine(), c, nullptr);
  std::vector<std::string> out;
  for (int i = 1; i <= c->workText[0]; ++i) {
    const char* one = F2sPhonemeNotation(c->workText[i]);
    if (*one != '\0' && std::strcmp(one, ".") != 0) out.emplace_back(one);
  }
  return out;
}

std::string joined(const std::vector<std::string>& tokens) {
  std::string out;
  for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  std::string path = KVX_TEST_DATA_DIR "/accuracy_words.txt";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else {
      path = argv[i];
    }
  }
  const auto rows = kvx::test::TableRows(path);
  if (rows.empty()) {
    std::fprintf(stderr, "f2s_accuracy: no words in %s\n", path.c_str());
    return 1;
  }
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  kvx::test::ChainSetup setup;
  setup.modules = "file2sp";
  kvx::test::ModuleChain chain(setup);
  if (!chain.Init()) {
    std::fprintf(stderr, "f2s_accuracy: the engine does not start\n%s", chain.Log().c_str());
    return 1;
  }
  auto* context = static_cast<F2sContext*>(chain.Data(0));
  size_t words = 0, words_right = 0, phonemes = 0, errors = 0;
  for (const auto& row : rows) {
    if (row.size() < 2) continue;
    const std::vector<std::string> expected = split_tokens(row[1]);
    const std::vector<std::string> got = transcribe(chain, context, row[0]);
    const size_t distance = kvx::test::edit_distance(got, expected);
    ++words;
    phonemes += expected.size();
    errors += distance;
    if (distance == 0) {
      ++words_right;
    } else if (verbose) {
      std::printf("%s: %s (expected %s)\n", row[0].c_str(), joined(got).c_str(), joined(expected).c_str());
    }
  }
  std::printf("f2s_accuracy: %zu words, %zu right (%.1f %%); %zu phonemes, %.1f %% right by edit distance\n", words,
              words_right, 100.0 * static_cast<double>(words_right) / static_cast<double>(words), phonemes,
              100.0 * (1.0 - static_cast<double>(errors) / static_cast<double>(phonemes)));
  return 0;
}
