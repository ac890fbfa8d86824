// pphp_accuracy [-v] [-n WORST] [LIST]: the pronunciation accuracy of the
// Polish chain (run by hand) over the hand-written list
// tests/vistrel/data/accuracy_words.txt, then over the word pairs of
// tests/vistrel/data/accuracy_pairs.txt (the rules across a word
// boundary). The texts go through predoc, ini, pppp and pphp with sycrun,
// each word or pair as a sentence of its own, then each word inside carrier
// sentences; the notation pphp stores for each word (the phonemes and the
// stress pprp speaks) is scored against the list's
// (kvx::test::AccuracyScore). A pair's labels are those of its two words
// in order, without stress.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/accuracy.h"
#include "tests/bench/text_runs.h"

namespace {

using kvx::test::Carrier;

// The labels of a pphp notation: the two-character phonemes, the others
// one character followed by a blank; "*" or "'" before a vowel stresses
// it; syllable ends and chunk classes are left out.
kvx::test::Pronunciation labels_of(const std::string& notation) {
  static const char* const kPairs[] = {"ts", "dz", "tS", "dZ", "Ts", "Dz", "k'", "g'", "s'", "z'", "n'"};
  kvx::test::Pronunciation p;
  for (size_t i = 0; i < notation.size(); ++i) {
    const std::string two = notation.substr(i, 2);
    bool pair = false;
    for (const char* known : kPairs) pair = pair || two == known;
    if (pair) {
      p.labels.push_back(two);
      ++i;
    } else if (notation[i] == '*' || notation[i] == '\'') {
      p.stress = static_cast<int>(p.labels.size());
    } else if (std::strchr("iIeaoupbtdkgfvszSZxmnNlrwj", notation[i]) != nullptr) {
      p.labels.emplace_back(1, notation[i]);
    }
  }
  return p;
}

// The notations of the word records of a text (ISO-8859-2), in order.
std::vector<std::string> notations(const std::string& text) {
  std::string log;
  int status = -1;
  const std::vector<std::string> lines = kvx::test::sycrun_lines(
      KVX_SYCRUN, "pl1 pl - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n",
      "PROCES pphp\nIN\nmdl predoc ini\ni/o plain\nvox pl1\nprm -c i\nSYN\nmdl pppp pphp\nvox pl1\nOUT\nmdl null\n"
      "i/o plain\nvox pl1\n",
      text, &log, &status, {"-r", KVX_BINARY_DIR "/vistrel/pphon/rsrc.dsc"});
  if (status != 0) std::fprintf(stderr, "pphp_accuracy: sycrun failed:\n%s\n", log.c_str());
  return kvx::test::RecordTranscriptions(lines, "SYC_POL_HLP ");
}

// A full stop after a blank: "w." or "list." alone would be read as
// abbreviations.
constexpr Carrier kAlone{"", 0, " .", 0};
constexpr Carrier kCarriers[] = {{"Powiedz ", 1, " jeszcze raz.", 2}, {"Tu jest ", 2, " na pewno.", 2}};

// Each text (of `words` words) inside the carrier; the labels of its words.
std::vector<kvx::test::Pronunciation> read_in(const Carrier& carrier, const std::vector<std::string>& texts,
                                              size_t words) {
  const size_t per_sentence = carrier.words_before + words + carrier.words_after;
  return kvx::test::ReadInBatches(texts, 40, [&](const std::vector<std::string>& batch) {
    std::string text;
    for (const std::string& one : batch) text += carrier.before + one + carrier.after + "\n";
    std::string latin2;
    ucs_utf8_to_latin2(text, &latin2);
    const std::vector<std::string> got = notations(latin2);
    std::vector<kvx::test::Pronunciation> out;
    if (got.size() != batch.size() * per_sentence) return out;
    for (size_t s = 0; s < batch.size(); ++s) {
      kvx::test::Pronunciation p;
      for (size_t w = 0; w < words; ++w) {
        const kvx::test::Pronunciation one = labels_of(got[s * per_sentence + carrier.words_before + w]);
        if (words == 1) p.stress = one.stress;
        p.labels.insert(p.labels.end(), one.labels.begin(), one.labels.end());
      }
      out.push_back(p);
    }
    return out;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = kvx::test::ParseAccuracyOptions(argc, argv, KVX_ACCURACY_LIST);
  std::vector<kvx::test::AccuracyWord> list, pairs;
  if (!kvx::test::ReadWordsAndPairs("pphp_accuracy", options.list, KVX_PAIRS_LIST, &list, &pairs)) return 1;
  const std::vector<std::string> words = kvx::test::ListWords(list);
  kvx::test::ScoreRuns("pphp_accuracy, each word alone", list, {read_in(kAlone, words, 1)}, true, options.worst,
                       options.verbose);
  kvx::test::ScoreRuns("pphp_accuracy, in carrier sentences", list,
                       {read_in(kCarriers[0], words, 1), read_in(kCarriers[1], words, 1)}, true, options.worst,
                       options.verbose);
  kvx::test::ScoreRuns("pphp_accuracy, word pairs", pairs, {read_in(kAlone, kvx::test::ListWords(pairs), 2)}, false,
                       options.worst, options.verbose);
  return 0;
}
