// bfon_accuracy [-v] [WORDS]: the accuracy of bfon's letter rules and stress
// (run by hand) over a hand-written list of words and their pronunciation
// (data/accuracy_words.txt by default): the words whose tokens are all
// right, and the tokens right by edit distance over all the expected ones.
// With -v every word that differs is listed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cariotta/convof/syc_fon.h"
#include "tests/bench/edit_distance.h"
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
  g2p_word(word.c_str(), out);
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

using kvx::test::edit_distance;

std::string joined(const std::vector<std::string>& tokens) {
  std::string out;
  for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  std::string path = KVX_TEST_DATA_DIR "/accuracy_words.txt";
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
  size_t words_right = 0;
  size_t tokens = 0;
  size_t errors = 0;
  for (const auto& row : rows) {
    if (row.size() < 2) continue;
    const std::vector<std::string> expected = split_tokens(row[1]);
    const std::vector<std::string> got = convert(row[0]);
    const size_t distance = edit_distance(got, expected);
    tokens += expected.size();
    errors += distance;
    if (distance == 0) {
      ++words_right;
    } else if (verbose) {
      std::printf("%-14s expected %-32s got %s\n", row[0].c_str(), row[1].c_str(), joined(got).c_str());
    }
  }
  std::printf("bfon accuracy: %zu of %zu words right (%.1f%%), tokens %.1f%% right (%zu edits in %zu)\n", words_right,
              rows.size(), 100.0 * static_cast<double>(words_right) / static_cast<double>(rows.size()),
              100.0 * (1.0 - static_cast<double>(errors) / static_cast<double>(tokens)), errors, tokens);
  return 0;
}
