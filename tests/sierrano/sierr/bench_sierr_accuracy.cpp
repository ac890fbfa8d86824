// sierr_accuracy [-v] [-n WORST] [LIST]: the pronunciation accuracy of the
// Spanish chain (run by hand) over the hand-written list
// tests/sierrano/data/accuracy_words.txt, then over the word pairs of
// tests/sierrano/data/accuracy_pairs.txt (the place of a nasal and the
// voicing of s across a word boundary). Each word or pair is a sentence of
// its own through predoc, ini, spps and sierr on the Spanish (Spain) voice;
// the phones sierr sends up to the sentence's pause are scored against the
// list's (kvx::test::AccuracyScore); a stressed vowel is the one sierr
// names with ":". A pair's labels are scored without stress.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/accuracy.h"
#include "tests/sierrano/sierr/sierr_chain.h"

namespace {

// The phones of each sentence of a text, cut at the pauses that end them.
std::vector<kvx::test::Pronunciation> sentences(const std::vector<std::string>& batch) {
  std::string text;
  for (const std::string& one : batch) text += one + " .\n";
  std::vector<kvx::test::Pronunciation> out(1);
  for (const std::string& item : sierr_test::named(sierr_test::speak(text), "SYC_PHO")) {
    std::istringstream in(item);
    std::string kind, name;
    in >> kind >> name;
    if (name == "#" || name == "^") {
      if (!out.back().labels.empty()) out.emplace_back();
      continue;
    }
    if (name == "PA") continue;
    if (name.size() > 1 && name.back() == ':') {
      name.pop_back();
      out.back().stress = static_cast<int>(out.back().labels.size());
    }
    out.back().labels.push_back(name);
  }
  if (out.back().labels.empty()) out.pop_back();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = kvx::test::ParseAccuracyOptions(argc, argv, KVX_ACCURACY_LIST);
  std::vector<kvx::test::AccuracyWord> list, pairs;
  if (!kvx::test::ReadWordsAndPairs("sierr_accuracy", options.list, KVX_PAIRS_LIST, &list, &pairs)) return 1;
  kvx::test::ScoreRuns("sierr_accuracy, each word alone", list,
                       {kvx::test::ReadInBatches(kvx::test::ListWords(list), 40, sentences)}, true, options.worst,
                       options.verbose);
  kvx::test::ScoreRuns("sierr_accuracy, word pairs", pairs,
                       {kvx::test::ReadInBatches(kvx::test::ListWords(pairs), 40, sentences)}, false, options.worst,
                       options.verbose);
  return 0;
}
