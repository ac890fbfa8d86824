// The pronunciation accuracy of a language chain over a hand-written word
// list, for the accuracy benchmarks (programs run by hand):
//
//   Pronunciation    a word's labels and the index of its stressed label
//   ParsePronunciation
//                    "k 'a s a": labels between blanks, "'" before the
//                    stressed one
//   AccuracyList     the words of a list file: "word<TAB>pronunciation"
//                    (or "word | pronunciation"), "#" comment lines
//   AccuracyScore    phone error (label edit distance over the expected
//                    labels), word error (labels not all right), stress
//                    error (stressed label not the expected one, over the
//                    words whose label count is right) and the worst words
//   ReadInBatches    words through a chain many at a time, a batch the
//                    chain does not read word by word again one by one
//   Carrier          a carrier sentence around the words read
//   RecordTranscriptions
//                    the transcriptions (xsc) of the word records of one
//                    helper kind among a chain's item lines
//   ListWords, ScoreRuns
//                    the words of a list; the scores of one or more runs
//                    of the list's words through a chain, printed
//   AccuracyOptions  the programs' command line: [-v] [-n WORST] [LIST]
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/edit_distance.h"

namespace kvx::test {

struct Pronunciation {
  std::vector<std::string> labels;
  int stress = -1;  // index into labels; -1 when no label is stressed
};

inline Pronunciation ParsePronunciation(const std::string& text) {
  Pronunciation p;
  std::istringstream in(text);
  for (std::string label; in >> label;) {
    if (label[0] == '\'') {
      if (p.stress < 0) p.stress = static_cast<int>(p.labels.size());
      label.erase(0, 1);
      if (label.empty()) continue;
    }
    p.labels.push_back(label);
  }
  return p;
}

inline std::string Shown(const Pronunciation& p) {
  std::string out;
  for (size_t i = 0; i < p.labels.size(); ++i) {
    if (!out.empty()) out += ' ';
    if (static_cast<int>(i) == p.stress) out += '\'';
    out += p.labels[i];
  }
  return out;
}

struct AccuracyWord {
  std::string word;
  Pronunciation want;
};

// The words of a list; an unreadable or empty list gives no words.
inline std::vector<AccuracyWord> AccuracyList(const std::string& path) {
  std::vector<AccuracyWord> words;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t cut = line.find('\t');
    size_t rest = cut + 1;
    if (cut == std::string::npos) {
      cut = line.find(" | ");
      rest = cut + 3;
    }
    if (cut == std::string::npos || cut == 0) continue;
    words.push_back({line.substr(0, cut), ParsePronunciation(line.substr(rest))});
  }
  return words;
}

class AccuracyScore {
 public:
  void Add(const std::string& word, const Pronunciation& want, const Pronunciation& got) {
    const size_t distance = edit_distance(got.labels, want.labels);
    ++words_;
    labels_ += want.labels.size();
    phone_errors_ += distance;
    if (distance != 0) ++word_errors_;
    bool stress_wrong = false;
    if (want.stress >= 0 && got.labels.size() == want.labels.size()) {
      ++stress_checked_;
      stress_wrong = got.stress != want.stress;
      if (stress_wrong) ++stress_errors_;
    }
    if (distance != 0 || stress_wrong) wrong_.push_back({word, want, got, distance});
  }

  size_t words() const { return words_; }
  double PhoneErrorRate() const { return rate(phone_errors_, labels_); }
  double WordErrorRate() const { return rate(word_errors_, words_); }
  double StressErrorRate() const { return rate(stress_errors_, stress_checked_); }

  // The figures, then the worst words (all wrong words when worst is 0 and
  // verbose is set): most label errors first, a wrong stress last.
  void Print(const std::string& title, size_t worst, bool verbose) const {
    std::printf("%s: %zu words, %zu labels\n", title.c_str(), words_, labels_);
    std::printf("  phone error   %5.2f %% (%zu)\n", PhoneErrorRate(), phone_errors_);
    std::printf("  word error    %5.2f %% (%zu)\n", WordErrorRate(), word_errors_);
    std::printf("  stress error  %5.2f %% (%zu of the %zu words with the expected number of labels)\n",
                StressErrorRate(), stress_errors_, stress_checked_);
    std::vector<Wrong> shown = wrong_;
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Wrong& a, const Wrong& b) { return a.distance > b.distance; });
    if (!verbose && shown.size() > worst) shown.resize(worst);
    if (!shown.empty()) std::printf("  %s:\n", verbose ? "wrong words" : "worst words");
    for (const Wrong& w : shown)
      std::printf("    %-20s %s  (want %s)\n", w.word.c_str(), Shown(w.got).c_str(), Shown(w.want).c_str());
  }

 private:
  struct Wrong {
    std::string word;
    Pronunciation want;
    Pronunciation got;
    size_t distance;
  };
  static double rate(size_t part, size_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  }

  size_t words_ = 0, labels_ = 0, phone_errors_ = 0, word_errors_ = 0, stress_checked_ = 0, stress_errors_ = 0;
  std::vector<Wrong> wrong_;
};

// read(batch) gives one pronunciation per word of the batch, or another
// count when the chain did not read the batch word by word; such a batch is
// read again one word at a time, and a word that still fails gets an empty
// pronunciation (all its labels wrong).
template <typename Read>
std::vector<Pronunciation> ReadInBatches(const std::vector<std::string>& words, size_t batch, Read read) {
  std::vector<Pronunciation> out;
  for (size_t at = 0; at < words.size(); at += batch) {
    const std::vector<std::string> part(words.begin() + static_cast<long>(at),
                                        words.begin() + static_cast<long>(std::min(at + batch, words.size())));
    std::vector<Pronunciation> got = read(part);
    if (got.size() == part.size()) {
      out.insert(out.end(), got.begin(), got.end());
      continue;
    }
    for (const std::string& word : part) {
      got = read(std::vector<std::string>{word});
      out.push_back(got.size() == 1 ? got[0] : Pronunciation{});
    }
  }
  return out;
}

// The words before the text read (and how many), and after it, with the
// sentence's end.
struct Carrier {
  const char* before;
  size_t words_before;
  const char* after;
  size_t words_after;
};

// The xsc= values of the word records ("{word=...") of the helper kind
// ("SYC_ITA_HLP ") among item lines in text form, in order ("" for a word
// without one).
inline std::vector<std::string> RecordTranscriptions(const std::vector<std::string>& lines, const std::string& kind) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.rfind(kind, 0) != 0 || line.find("{word=") == std::string::npos) continue;
    const size_t at = line.find(":xsc=");
    out.push_back(at == std::string::npos ? "" : line.substr(at + 5, line.find(':', at + 5) - at - 5));
  }
  return out;
}

// A benchmark's word list and its list of word pairs; false, with a
// message naming the program, when either has no words.
inline bool ReadWordsAndPairs(const char* program, const std::string& words_path, const std::string& pairs_path,
                              std::vector<AccuracyWord>* words, std::vector<AccuracyWord>* pairs) {
  *words = AccuracyList(words_path);
  *pairs = AccuracyList(pairs_path);
  if (!words->empty() && !pairs->empty()) return true;
  std::fprintf(stderr, "%s: no words in %s or %s\n", program, words_path.c_str(), pairs_path.c_str());
  return false;
}

inline std::vector<std::string> ListWords(const std::vector<AccuracyWord>& list) {
  std::vector<std::string> words;
  for (const AccuracyWord& w : list) words.push_back(w.word);
  return words;
}

// Each run holds what the chain said for every word of the list, in order
// (a run per carrier sentence, say); all are scored together and printed,
// without stress when stressed is false.
inline void ScoreRuns(const std::string& title, const std::vector<AccuracyWord>& list,
                      const std::vector<std::vector<Pronunciation>>& runs, bool stressed, size_t worst, bool verbose) {
  AccuracyScore score;
  for (const std::vector<Pronunciation>& said : runs) {
    for (size_t i = 0; i < list.size() && i < said.size(); ++i) {
      Pronunciation got = said[i];
      if (!stressed) got.stress = -1;
      score.Add(list[i].word, list[i].want, got);
    }
  }
  score.Print(title, worst, verbose);
}

struct AccuracyOptions {
  bool verbose = false;
  size_t worst = 15;
  std::string list;
  std::vector<std::string> others;  // arguments of the program's own
};

// [-v] [-n WORST] [LIST]; arguments that start with "--" are the program's.
inline AccuracyOptions ParseAccuracyOptions(int argc, char** argv, std::string default_list) {
  AccuracyOptions options;
  options.list = std::move(default_list);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      options.verbose = true;
    } else if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
      options.worst = static_cast<size_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strncmp(argv[i], "--", 2) == 0) {
      options.others.emplace_back(argv[i]);
    } else {
      options.list = argv[i];
    }
  }
  return options;
}

}  // namespace kvx::test
