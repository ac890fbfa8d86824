// dg2p_accuracy [-v] [--chain] [--setup] [LIST ...]: the accuracy of the
// Dutch grapheme-to-phoneme rules (with the lexicons of the build tree)
// over the checked-in accuracy lists, run by hand: the short list of common
// words (tests/lowmarsh/data/accuracy_words.txt) and the held-apart list of
// long words and compounds (accuracy_long.txt), each scored on its own, or
// the lists named. Each word goes through the rule base as dg2p sends a
// one-word sentence; its tier 0 is compared with the list's pronunciation:
//   word error rate    phonemes differ (stress, syllable and morpheme
//                      marks left out)
//   phone error rate   edit distance of the phoneme strings over the
//                      reference phonemes
//   syllables          the word's syllable marks differ
//   stress             the stressed syllable differs (of the words whose
//                      phonemes are right)
// With -v every wrong word is listed. With --chain each word goes as a
// one-word text through the whole Dutch chain (predoc, ini, pnld, dg2p,
// ddvf, ddtp) and the phonemes ddtp sends are scored instead (pauses left
// out; the syllable and stress figures then stay those of tier 0's marks,
// which the items do not carry, and are not printed). With --setup the
// lexicon image the set-up seeded (scripts/dutch_lexicons.sh) is used
// instead of the build tree's.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/edit_distance.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

std::string phonemes(const std::string& t) {
  std::string out;
  for (char c : t) {
    if (std::strchr("'`-+ ", c) == nullptr) out += c;
  }
  return out;
}

std::string syllables(const std::string& t) {
  std::string out;
  for (char c : t) {
    if (c != '\'' && c != '`' && c != ' ') out += c == '+' ? '-' : c;
  }
  return out;
}

// The number of the stressed syllable (0 when none).
int stressed(const std::string& t) {
  int syllable = 1;
  for (char c : t) {
    if (c == '-' || c == '+') ++syllable;
    if (c == '\'') return syllable;
  }
  return 0;
}

// The list's pronunciation in the engine's codes ("ø" is 0x94).
std::string reference(const std::string& text) {
  std::string codes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\xC3\xB8") == 0) {
      codes += '\x94';
      ++i;
    } else {
      codes += text[i];
    }
  }
  return codes;
}

// The phonemes ddtp sends for a one-word text, pauses left out.
std::string chain_phonemes(const std::string& word) {
  std::string out;
  for (char c : dg2p_test::chain_phonemes(word + ".").phonemes) {
    if (c != '#') out += c;
  }
  return out;
}

struct Options {
  bool verbose = false;
  bool whole_chain = false;
};

// Scores one list; false when it cannot be read or holds no word.
bool score(const std::string& list, const Options& options) {
  std::ifstream in(list);
  if (!in) {
    std::cerr << "dg2p_accuracy: cannot read " << list << "\n";
    return false;
  }
  int words = 0, word_errors = 0, syllable_errors = 0, stress_errors = 0, stress_checked = 0;
  size_t phone_errors = 0, phones = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string word = line.substr(0, tab);
    const std::string want = reference(line.substr(tab + 1));
    std::string got = dg2p_test::run(g2p_dutch_rules, dg2p_test::symbols(word) + " . ");
    const size_t pause = got.find(" #");
    if (pause != std::string::npos) got.resize(pause);
    while (!got.empty() && got.back() == ' ') got.pop_back();
    ++words;
    const std::string p_want = phonemes(want);
    const std::string p_got = options.whole_chain ? chain_phonemes(word) : phonemes(got);
    phones += p_want.size();
    phone_errors += kvx::edit_distance(p_got, p_want);
    const bool right = p_got == p_want;
    if (!right) ++word_errors;
    if (syllables(got) != syllables(want)) ++syllable_errors;
    if (right) {
      ++stress_checked;
      if (stressed(got) != stressed(want)) ++stress_errors;
    }
    if (options.verbose && (!right || stressed(got) != stressed(want) || syllables(got) != syllables(want))) {
      std::cout << word << "\t" << dg2p_test::shown(options.whole_chain ? p_got : got) << "\t(want "
                << dg2p_test::shown(want) << ")\n";
    }
  }
  if (words == 0) return false;
  std::printf("dg2p_accuracy%s %s: %d words, %zu phonemes\n", options.whole_chain ? " --chain" : "",
              list.substr(list.rfind('/') + 1).c_str(), words, phones);
  std::printf("  word error rate   %5.1f %% (phonemes, stress and syllables apart)\n", 100.0 * word_errors / words);
  std::printf("  phone error rate  %5.1f %%\n", phones != 0 ? 100.0 * static_cast<double>(phone_errors) / phones : 0.0);
  if (options.whole_chain) return true;
  std::printf("  syllable errors   %5.1f %% of the words\n", 100.0 * syllable_errors / words);
  std::printf("  stress errors     %5.1f %% of the %d words whose phonemes are right\n",
              stress_checked != 0 ? 100.0 * stress_errors / stress_checked : 0.0, stress_checked);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool setup = false;
  std::vector<std::string> lists;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      options.verbose = true;
    } else if (std::strcmp(argv[i], "--chain") == 0) {
      options.whole_chain = true;
    } else if (std::strcmp(argv[i], "--setup") == 0) {
      setup = true;
    } else {
      lists.push_back(argv[i]);
    }
  }
  if (lists.empty()) lists = {KVX_ACCURACY_LIST, KVX_ACCURACY_LONG_LIST};
  dg2p_test::SampleLexicons lexicons(setup ? dg2p_test::setup_lexicon_image() : dg2p_test::build_lexicon_image());
  if (!lexicons.ok()) std::cerr << "dg2p_accuracy: no lexicon image (rules alone)\n";
  int status = 0;
  for (const std::string& list : lists) status |= score(list, options) ? 0 : 1;
  return status;
}
