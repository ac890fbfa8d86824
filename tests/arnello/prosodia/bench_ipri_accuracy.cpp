// ipri_accuracy [-v] [-n WORST] [LIST]: the pronunciation accuracy of the
// Italian chain (run by hand) over the hand-written list
// tests/arnello/data/accuracy_words.txt. The words go through predoc, ini,
// ippi, ieti and ipho with sycrun, first each as a sentence of its own, then
// inside carrier sentences; the transcription ipho stores for each word
// (the phonemes and the stress ipri speaks) is scored against the list's
// (kvx::test::AccuracyScore).
#include <cstdio>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/accuracy.h"
#include "tests/bench/text_runs.h"

namespace {

using kvx::test::Carrier;

// The labels of an ipho transcription: tS dZ ts dz are one label each, a
// doubled consonant two, "'" stresses the label after it.
kvx::test::Pronunciation labels_of(const std::string& xsc) {
  kvx::test::Pronunciation p;
  for (size_t i = 0; i < xsc.size(); ++i) {
    const char c = xsc[i];
    if (c == '\'') {
      p.stress = static_cast<int>(p.labels.size());
      continue;
    }
    const char next = i + 1 < xsc.size() ? xsc[i + 1] : '\0';
    if ((c == 't' && (next == 's' || next == 'S')) || (c == 'd' && (next == 'z' || next == 'Z'))) {
      p.labels.push_back(xsc.substr(i++, 2));
    } else {
      p.labels.emplace_back(1, c);
    }
  }
  return p;
}

// The transcriptions of the word records of a text, in order.
std::vector<std::string> transcriptions(const std::string& text) {
  std::string log;
  int status = -1;
  const std::vector<std::string> lines = kvx::test::sycrun_lines(
      KVX_SYCRUN, "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n",
      "PROCES ipho\nIN\nmdl predoc ini\ni/o plain\nvox it1\nSYN\nmdl ippi ieti ipho\nvox it1\nOUT\nmdl null\n"
      "i/o plain\nvox it1\n",
      text, &log, &status, {"-r", KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"});
  if (status != 0) std::fprintf(stderr, "ipri_accuracy: sycrun failed:\n%s\n", log.c_str());
  return kvx::test::RecordTranscriptions(lines, "SYC_ITA_HLP ");
}

// Each word alone, and the carrier sentences around it.
constexpr Carrier kAlone{"", 0, ".", 0};
constexpr Carrier kCarriers[] = {{"Ripeto ", 1, " ogni giorno.", 2}, {"Ha detto ", 2, " a tutti.", 2}};

std::vector<kvx::test::Pronunciation> read_in(const Carrier& carrier, const std::vector<std::string>& words) {
  const size_t per_sentence = carrier.words_before + 1 + carrier.words_after;
  return kvx::test::ReadInBatches(words, 40, [&](const std::vector<std::string>& batch) {
    std::string text;
    for (const std::string& word : batch) text += carrier.before + word + carrier.after + "\n";
    std::string cp1252;
    ucs_utf8_to_cp1252(text, &cp1252);
    const std::vector<std::string> got = transcriptions(cp1252);
    std::vector<kvx::test::Pronunciation> out;
    if (got.size() != batch.size() * per_sentence) return out;
    for (size_t w = 0; w < batch.size(); ++w) out.push_back(labels_of(got[w * per_sentence + carrier.words_before]));
    return out;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = kvx::test::ParseAccuracyOptions(argc, argv, KVX_ACCURACY_LIST);
  const auto list = kvx::test::AccuracyList(options.list);
  if (list.empty()) {
    std::fprintf(stderr, "ipri_accuracy: no words in %s\n", options.list.c_str());
    return 1;
  }
  const std::vector<std::string> words = kvx::test::ListWords(list);
  kvx::test::ScoreRuns("ipri_accuracy, each word alone", list, {read_in(kAlone, words)}, true, options.worst,
                       options.verbose);
  kvx::test::ScoreRuns("ipri_accuracy, in carrier sentences", list,
                       {read_in(kCarriers[0], words), read_in(kCarriers[1], words)}, true, options.worst,
                       options.verbose);
  return 0;
}
