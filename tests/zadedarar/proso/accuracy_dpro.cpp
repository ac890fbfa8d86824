// dpro_accuracy: the accuracy of the German chain over the held-out words
// of tests/zadedarar/data/heldout_words.txt (none of them in the
// morphology's sources, transcribed by hand). Each word is read as a
// sentence of its own through predoc, ini, gppg, dmor, dpar and dpro with
// sycrun; its SYC_PHO labels ("t." "s." joined into "ts", in the hand
// transcriptions too) are compared with the hand labels, and the main
// stress that dpar hands on with the hand one. Prints the phone error
// (label edit distance over the hand labels), the word error (labels not
// as by hand) and, apart, the stress errors, with the words that differ.
#include <cstdio>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/edit_distance.h"
#include "tests/bench/table_rows.h"
#include "tests/bench/text_runs.h"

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

// The labels of a transcription, and the index of the label after the
// main stress (-1 without one).
std::vector<std::string> labels_of(const std::string& transcription, int* stress) {
  std::vector<std::string> labels;
  *stress = -1;
  for (size_t i = 0; i < transcription.size();) {
    if (i + 2 < transcription.size() && transcription[i + 2] == '"') {
      labels.push_back(transcription.substr(i, 2));
      i += 3;
    } else {
      if (transcription[i] == '^' && *stress < 0) *stress = static_cast<int>(labels.size());
      ++i;
    }
  }
  return labels;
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

}  // namespace

int main() {
  const auto rows = kvx::test::TableRows(KVX_HELDOUT);
  std::vector<std::string> words;
  std::vector<std::string> hand;
  std::string text;
  for (const auto& row : rows) {
    if (row.size() != 2) continue;
    std::string word;
    if (!ucs_utf8_to_cp1252(row[0], &word)) continue;
    words.push_back(row[0]);
    hand.push_back(row[1]);
    text += word + ".\n";
  }
  // The phonemes of each word: up to the pause after its sentence.
  std::vector<std::vector<std::string>> phones(1);
  for (const std::string& line : chain("gppg dmor dpar dpro", text)) {
    if (line.rfind("SYC_PHO ", 0) != 0) continue;
    const std::string label = line.substr(8, line.find(' ', 8) - 8);
    if (label == ":") {
      phones.emplace_back();
    } else {
      phones.back().push_back(label);
    }
  }
  // The main stress of each word as dpar hands it on.
  std::vector<int> stresses;
  for (const std::string& line : chain("gppg dmor dpar", text)) {
    if (line.rfind("SYC_ALL_TRAN {", 0) != 0 || line.size() < 15 || line[14] == ' ') continue;
    int stress = -1;
    labels_of(line.substr(14, line.find(' ', 14) - 14), &stress);
    stresses.push_back(stress);
  }
  if (phones.size() < words.size() + 1 || stresses.size() != words.size()) {
    std::fprintf(stderr, "dpro_accuracy: %zu words, %zu phoneme groups, %zu stresses: the chain did not read each "
                         "word as one\n", words.size(), phones.size() - 1, stresses.size());
    return 1;
  }
  size_t labels = 0;
  size_t phone_errors = 0;
  int word_errors = 0;
  int stress_errors = 0;
  for (size_t w = 0; w < words.size(); ++w) {
    int want_stress = -1;
    const std::vector<std::string> want = joined(labels_of(hand[w], &want_stress));
    const std::vector<std::string> got = joined(phones[w]);
    const size_t distance = kvx::test::edit_distance(want, got);
    labels += want.size();
    phone_errors += distance;
    std::string said;
    for (const std::string& l : got) said += l + " ";
    if (distance != 0) {
      ++word_errors;
      std::printf("  %s: %sby hand %s\n", words[w].c_str(), said.c_str(), hand[w].c_str());
    }
    if (stresses[w] != want_stress) {
      ++stress_errors;
      std::printf("  %s: stress on label %d, by hand %d\n", words[w].c_str(), stresses[w], want_stress);
    }
  }
  std::printf("held-out words: %zu, phone error %.1f %% (%zu of %zu labels), word error %.1f %% (%d), stress "
              "errors %.1f %% (%d)\n",
              words.size(), 100.0 * static_cast<double>(phone_errors) / static_cast<double>(labels), phone_errors,
              labels, 100.0 * word_errors / static_cast<double>(words.size()), word_errors,
              100.0 * stress_errors / static_cast<double>(words.size()), stress_errors);
  return 0;
}
