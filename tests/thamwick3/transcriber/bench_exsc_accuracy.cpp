// exsc_accuracy [-v] [-n WORST] [LEXICON FOLDER]: the accuracy of the
// English letter-to-sound rules alone (run by hand) over the held-out slice
// of the converted lexicon: every 60th word from the 30th
// (kHeldOutStride, kHeldOutOffset), a slice the rules are not tuned on
// (the rules' own test measures every 60th word from the first). Each word
// is transcribed by the authored rules without the lexicon and scored
// against the lexicon's first pronunciation, stress marks and boundaries
// left out (kvx::test::AccuracyScore).
#include <cstdio>
#include <string>

#include "tests/bench/accuracy.h"
#include "tests/bench/setup_data.h"
#include "tests/thamwick3/transcriber/lexicon_words.h"
#include "tests/thamwick3/transcriber/rules_fixture.h"

namespace {

constexpr size_t kHeldOutStride = 60;
constexpr size_t kHeldOutOffset = 30;

}  // namespace

int main(int argc, char** argv) {
  const auto options = kvx::test::ParseAccuracyOptions(argc, argv, kvx::test::converted_lexicon_folder());
  const auto words = xsctest::lexicon_words(options.list + "/lexicon_source.txt", kHeldOutStride, kHeldOutOffset);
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
  for (const auto& w : words) {
    score.Add(w.word, {w.phonemes, -1}, {xsctest::phoneme_symbols(engine.transcribe(" " + w.word + " ")), -1});
  }
  score.Print("exsc_accuracy, letter-to-sound rules on held-out lexicon words", options.worst, options.verbose);
  return 0;
}
