// exsc_accuracy [-v] [-n WORST] [--dev] [LEXICON FOLDER]: the accuracy of
// the English letter-to-sound rules alone (run by hand) over the held-out
// slice of the converted lexicon: every 60th word from the 30th
// (kHeldOutStride, kHeldOutOffset), a slice the rules are not written
// from (the rules' own test measures every 60th word from the first).
// With --dev it scores the development slice instead: every 60th word from
// the 10th, 20th, 40th and 50th, the words the rules may be tried on while
// they are written. The rules the set-up learns (xsclearn) come from the
// other words only (xscgen::is_training_place). Each word is transcribed by the authored rules without
// the lexicon and scored against the lexicon's first pronunciation, stress
// marks and boundaries left out (kvx::test::AccuracyScore); the commonest
// confusions (a wanted phoneme read as another, left out or added) follow.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/bench/accuracy.h"
#include "tests/bench/setup_data.h"
#include "tests/thamwick3/transcriber/lexicon_words.h"
#include "tests/thamwick3/transcriber/rules_fixture.h"

namespace {

constexpr size_t kHeldOutStride = xscgen::kSliceStride;
constexpr size_t kHeldOutOffset = 30;
constexpr size_t kDevelopmentOffsets[] = {10, 20, 40, 50};
constexpr size_t kConfusionsShown = 25;

using Symbols = std::vector<std::string>;

// The words of the slice asked for.
std::vector<xsctest::LexiconWord> slice(const std::string& source, bool development) {
  if (!development) return xsctest::lexicon_words(source, kHeldOutStride, kHeldOutOffset);
  std::vector<xsctest::LexiconWord> words;
  for (size_t offset : kDevelopmentOffsets) {
    auto part = xsctest::lexicon_words(source, kHeldOutStride, offset);
    words.insert(words.end(), part.begin(), part.end());
  }
  return words;
}

// The confusions of one word, from an alignment of least edits: "want -> got",
// "-" standing for a phoneme left out or added.
void count_confusions(const Symbols& want, const Symbols& got, std::map<std::string, size_t>* counts) {
  const size_t n = want.size();
  const size_t m = got.size();
  std::vector<std::vector<size_t>> cost(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) cost[i][0] = i;
  for (size_t j = 0; j <= m; ++j) cost[0][j] = j;
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                             cost[i - 1][j - 1] + (want[i - 1] == got[j - 1] ? 0 : 1)});
    }
  }
  for (size_t i = n, j = m; i > 0 || j > 0;) {
    if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + (want[i - 1] == got[j - 1] ? 0 : 1)) {
      if (want[i - 1] != got[j - 1]) ++(*counts)[want[i - 1] + " -> " + got[j - 1]];
      --i;
      --j;
    } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
      ++(*counts)[want[--i] + " -> -"];
    } else {
      ++(*counts)["- -> " + got[--j]];
    }
  }
}

void print_confusions(const std::map<std::string, size_t>& counts) {
  std::vector<std::pair<std::string, size_t>> sorted(counts.begin(), counts.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (sorted.size() > kConfusionsShown) sorted.resize(kConfusionsShown);
  std::printf("  commonest confusions (wanted -> read):\n");
  for (const auto& [pair, count] : sorted) std::printf("    %-12s %zu\n", pair.c_str(), count);
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = kvx::test::ParseAccuracyOptions(argc, argv, kvx::test::converted_lexicon_folder());
  const bool development = std::find(options.others.begin(), options.others.end(), "--dev") != options.others.end();
  const auto words = slice(options.list + "/lexicon_source.txt", development);
  if (words.empty()) {
    std::fprintf(stderr, "exsc_accuracy: no words in %s/lexicon_source.txt: run scripts/lexicon.sh\n",
                 options.list.c_str());
    return 1;
  }
  xsctest::RuleEngine engine;
  if (!engine.load(xsctest::authored_rules())) {
    std::fprintf(stderr, "exsc_accuracy: cannot load %s\n%s", xsctest::authored_rules().c_str(),
                 engine.messages().c_str());
    return 1;
  }
  kvx::test::AccuracyScore score;
  std::map<std::string, size_t> confusions;
  for (const auto& w : words) {
    const Symbols got = xsctest::phoneme_symbols(engine.transcribe(" " + w.word + " "));
    score.Add(w.word, {w.phonemes, -1}, {got, -1});
    count_confusions(w.phonemes, got, &confusions);
  }
  score.Print(development ? "exsc_accuracy, letter-to-sound rules on the development slice"
                          : "exsc_accuracy, letter-to-sound rules on held-out lexicon words",
              options.worst, options.verbose);
  print_confusions(confusions);
  return 0;
}
