// bfon_accuracy [-v] [WORDS]: the accuracy of bfon's letter rules and stress
// (run by hand) over the held-out list of words and their pronunciation
// (tests/cariotta/data/accuracy_words.txt by default). Phones and stress
// are scored apart: the phone error rate is the edit distance between the
// tokens without their stress marks (a stressed 'AA 'II 'UU counts as aa
// ii uu) over all the expected tokens; a word's stress is right when the
// same vowel (counted from the word's start) carries the mark. The word
// error rate counts the words with a phone or the stress wrong. With -v
// every word that differs is listed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cariotta/convof/syc_fon.h"
#include "base/edit_distance.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/table_rows.h"

namespace {

std::vector<std::string> split_tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// The tokens bfon gives a word, stress marked.
std::vector<std::string> convert(const std::string& utf8_word) {
  std::string word = kvx::test::Cp1252(utf8_word);
  bfon_lower(word.data());
  char out[BFON_OUTPUT_SIZE];
  bfon_convert_word(word.c_str(), out);
  ptr_array tokens;
  ptr_array_init(&tokens);
  for (const std::string& t : split_tokens(out)) ptr_array_push(&tokens, strdup(t.c_str()));
  place_stress(&tokens);
  std::vector<std::string> result;
  for (unsigned i = 0; i < tokens.capacity; ++i) {
    if (tokens.slots[i] != nullptr) result.emplace_back(static_cast<const char*>(tokens.slots[i]));
  }
  ptr_array_clear(&tokens);
  return result;
}

using kvx::edit_distance;

bool is_vowel(const std::string& token) {
  static const char* const kVowels[] = {"aa", "AA", "a~", "ee", "EE", "e~", "ii", "II", "i~",
                                        "oo", "OO", "o~", "uu", "UU", "u~"};
  const std::string bare = !token.empty() && token[0] == '\'' ? token.substr(1) : token;
  for (const char* v : kVowels) {
    if (bare == v) return true;
  }
  return false;
}

// The tokens without stress: no apostrophe, stressed AA II UU as aa ii uu.
std::vector<std::string> phones_of(const std::vector<std::string>& tokens) {
  std::vector<std::string> out;
  for (const std::string& t : tokens) {
    std::string bare = !t.empty() && t[0] == '\'' ? t.substr(1) : t;
    if (bare == "AA" || bare == "II" || bare == "UU") bare = std::string(2, static_cast<char>(bare[0] - 'A' + 'a'));
    out.push_back(bare);
  }
  return out;
}

// The place of the stressed vowel among the word's vowels, -1 for none.
int stressed_vowel(const std::vector<std::string>& tokens) {
  int vowel = 0;
  for (const std::string& t : tokens) {
    if (!is_vowel(t)) continue;
    if (t[0] == '\'') return vowel;
    ++vowel;
  }
  return -1;
}

std::string joined(const std::vector<std::string>& tokens) {
  std::string out;
  for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  std::string path = KVX_ACCURACY_LIST;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else {
      path = argv[i];
    }
  }
  const auto rows = kvx::test::TableRows(path);
  if (rows.empty()) {
    std::fprintf(stderr, "bfon_accuracy: no words in %s\n", path.c_str());
    return 1;
  }
  size_t words = 0;
  size_t words_wrong = 0;
  size_t stress_wrong = 0;
  size_t tokens = 0;
  size_t errors = 0;
  for (const auto& row : rows) {
    if (row.size() < 2) continue;
    ++words;
    const std::vector<std::string> expected = split_tokens(row[1]);
    const std::vector<std::string> got = convert(row[0]);
    const size_t distance = edit_distance(phones_of(got), phones_of(expected));
    const bool stress_right = stressed_vowel(got) == stressed_vowel(expected);
    tokens += expected.size();
    errors += distance;
    if (!stress_right) ++stress_wrong;
    if (distance == 0 && stress_right) continue;
    ++words_wrong;
    if (verbose) std::printf("%-14s expected %-32s got %s\n", row[0].c_str(), row[1].c_str(), joined(got).c_str());
  }
  const auto percent = [](size_t part, size_t whole) { return 100.0 * static_cast<double>(part) / static_cast<double>(whole); };
  std::printf("bfon accuracy over %zu words: word error %.1f%% (%zu words), phone error %.1f%% (%zu edits in %zu "
              "phones), stress wrong in %.1f%% of the words (%zu)\n",
              words, percent(words_wrong, words), words_wrong, percent(errors, tokens), errors, tokens,
              percent(stress_wrong, words), stress_wrong);
  return 0;
}
