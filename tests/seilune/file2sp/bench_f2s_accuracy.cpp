// f2s_accuracy [-v] [WORDS]: the accuracy of the French word transcription
// (run by hand) over a hand-written list of words and their pronunciation
// (data/accuracy_words.txt by default), each word alone through the
// transcription order on the build's tables: phone and word error and the
// worst words (kvx::test::AccuracyScore). With -v every word that differs is
// listed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "seilune/file2sp/f2s_phonetic.h"
#include "seilune/file2sp/f2s_transcribe.h"
#include "tests/bench/accuracy.h"
#include "tests/bench/engine_bench.h"

namespace {

// The phonemes of one word (UTF-8), one notation token each.
std::vector<std::string> transcribe(kvx::test::ModuleChain& chain, F2sContext* c, const std::string& utf8) {
  // As the module reads text: œ becomes oe, ç is stored at 0x80.
  char converted[F2S_PSTR_SIZE];
  f2s_to_cp437(kvx::test::Cp1252(utf8).c_str(), converted, sizeof converted);
  std::string word = converted;
  for (char& ch : word) {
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

}  // namespace

int main(int argc, char** argv) {
  const auto options = kvx::test::ParseAccuracyOptions(argc, argv, KVX_TEST_DATA_DIR "/accuracy_words.txt");
  const auto words = kvx::test::AccuracyList(options.list);
  if (words.empty()) {
    std::fprintf(stderr, "f2s_accuracy: no words in %s\n", options.list.c_str());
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
  kvx::test::AccuracyScore score;
  for (const auto& w : words) score.Add(w.word, w.want, {transcribe(chain, context, w.word), -1});
  score.Print("f2s_accuracy", options.worst, options.verbose);
  return 0;
}
