// dpro_accuracy: the accuracy of the German chain over the held-out words
// of tests/zadedarar/data/heldout_words.txt (none of them in the
// morphology's sources, transcribed by hand). Each word is read as a
// sentence of its own through predoc, ini, gppg, dmor, dpar and dpro with
// sycrun; its SYC_PHO labels ("t." "s." joined into "ts", in the hand
// transcriptions too) are compared with the hand labels, and the main
// stress that dpar hands on with the hand one. Prints the phone error
// (label edit distance over the hand labels), the word error (labels not
// as by hand) and, apart, the stress errors, with the words that differ
// (kvx::test::AccuracyScore).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/accuracy.h"
#include "tests/bench/table_rows.h"
#include "tests/bench/text_runs.h"
#include "tests/zadedarar/transcription_labels.h"

namespace {

// "t." then "s." read as "ts".
std::vector<std::string> joined(const std::vector<std::string>& labels) {
  std::vector<std::string> out;
  for (const std::string& l : labels) {
    if (l == "s." && !out.empty() && out.back() == "t.") {
      out.back() = "ts";
    } else {
      out.push_back(l);
    }
  }
  return out;
}

std::vector<std::string> chain(const std::string& modules, const std::string& text) {
  std::string log;
  int status = -1;
  std::vector<std::string> lines = kvx::test::front_chain_lines(
      KVX_SYCRUN, modules, "de1", "de", "//iso8859-1\n", KVX_BINARY_DIR "/synth", text, &log, &status,
      {"-r", KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc"});
  if (status != 0) std::fprintf(stderr, "dpro_accuracy: sycrun failed:\n%s\n", log.c_str());
  return lines;
}

// The phonemes and the main stress of each word of a batch, each word read
// as a sentence of its own; false when the chain did not read each word as
// one (the caller then reads the words one by one).
bool read_batch(const std::vector<std::string>& batch, std::vector<std::vector<std::string>>* phones,
                std::vector<int>* stresses) {
  std::string text;
  for (const std::string& word : batch) text += word + ".\n";
  std::vector<std::vector<std::string>> got(1);
  for (const std::string& line : chain("gppg dmor dpar dpro", text)) {
    if (line.rfind("SYC_PHO ", 0) != 0) continue;
    const std::string label = line.substr(8, line.find(' ', 8) - 8);
    if (label == ":") {
      got.emplace_back();
    } else {
      got.back().push_back(label);
    }
  }
  std::vector<int> stress;
  for (const std::string& line : chain("gppg dmor dpar", text)) {
    if (line.rfind("SYC_ALL_TRAN {", 0) != 0 || line.size() < 15 || line[14] == ' ') continue;
    int s = -1;
    zad_test::labels_of(line.substr(14, line.find(' ', 14) - 14), &s);
    stress.push_back(s);
  }
  if (got.size() != batch.size() + 1 || stress.size() != batch.size()) return false;
  phones->insert(phones->end(), got.begin(), got.end() - 1);
  stresses->insert(stresses->end(), stress.begin(), stress.end());
  return true;
}

}  // namespace

int main() {
  const auto rows = kvx::test::TableRows(KVX_HELDOUT);
  std::vector<std::string> words;
  std::vector<std::string> cp1252;
  std::vector<std::string> hand;
  for (const auto& row : rows) {
    std::string word;
    if (row.size() != 2 || !ucs_utf8_to_cp1252(row[0], &word)) continue;
    words.push_back(row[0]);
    cp1252.push_back(word);
    hand.push_back(row[1]);
  }
  // Batches of 25 words; a batch the chain does not read word by word
  // (a word cut at the end of the pre-processor's text buffer is lost) is
  // read again one word at a time.
  std::vector<std::vector<std::string>> phones;
  std::vector<int> stresses;
  for (size_t at = 0; at < cp1252.size(); at += 25) {
    const std::vector<std::string> batch(cp1252.begin() + static_cast<long>(at),
                                         cp1252.begin() + static_cast<long>(std::min(at + 25, cp1252.size())));
    if (read_batch(batch, &phones, &stresses)) continue;
    for (const std::string& word : batch) {
      if (!read_batch({word}, &phones, &stresses)) {
        std::fprintf(stderr, "dpro_accuracy: the chain does not read %s as one word\n", word.c_str());
        return 1;
      }
    }
  }
  kvx::test::AccuracyScore score;
  for (size_t w = 0; w < words.size(); ++w) {
    kvx::test::Pronunciation want;
    want.labels = joined(zad_test::labels_of(hand[w], &want.stress));
    score.Add(words[w], want, {joined(phones[w]), stresses[w]});
  }
  score.Print("dpro_accuracy (held-out words)", 40, true);
  return 0;
}
