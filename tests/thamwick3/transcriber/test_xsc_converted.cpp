// The transcriber on the converted lexicon (skipped when set-up made none):
// every word of an English text gets a transcription, and the shares of
// the lexicon, clitic, compound and rule paths are reported.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/thamwick3/transcriber/transcriber_fixture.h"

namespace {

// The words of a text: runs of letters, digits, apostrophes and hyphens,
// with the apostrophes and hyphens at their ends dropped.
std::vector<std::string> text_words(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    while (!word.empty() && (word.back() == '\'' || word.back() == '-')) word.pop_back();
    const size_t first = word.find_first_not_of("'-");
    if (first != std::string::npos) words.push_back(word.substr(first));
    word.clear();
  };
  for (char c; in.get(c);) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'' || c == '-') {
      word += c;
    } else {
      flush();
    }
  }
  flush();
  return words;
}

// Where a word's transcription came from.
enum Path { kLexicon, kClitic, kCompound, kRules, kFailed, kPaths };
constexpr const char* kPathNames[kPaths] = {"lexicon", "clitic", "compound", "rules", "failed"};

Path path_of(xsctest::WordTranscriber& words, const std::string& word) {
  std::string lowered = word;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (words.word(word).empty()) return kFailed;
  PronEntry* entry = pron_entry_new();
  const bool whole = lexicon_lookup_data(words.engine(), words.task().lexicon, lowered.c_str(), entry) == 1 &&
                     pron_entry_get(entry, nullptr, LEXICON_BRITISH) != nullptr;
  pron_entry_free(entry);
  if (whole) return kLexicon;
  if (words.dictionary(word) != "(null)") return kClitic;
  if (word.find('-') != std::string::npos) return kCompound;
  return kRules;
}

TEST(XscConvertedLexicon, EveryWordOfATextIsTranscribed) {
  const std::string folder = xsctest::converted_lexicon_folder();
  if (!std::filesystem::exists(folder + "/lexicon_range.all")) GTEST_SKIP() << "no converted lexicon in " << folder;
  xsctest::WordTranscriber words(folder);
  ASSERT_TRUE(words.ready()) << words.messages();
  const std::vector<std::string> text = text_words(std::string(KVX_TEST_DATA_DIR) + "/bench_text.txt");
  ASSERT_GT(text.size(), 100u);
  int counts[kPaths] = {};
  for (const std::string& word : text) {
    const Path path = path_of(words, word);
    ++counts[path];
    EXPECT_NE(path, kFailed) << word;
  }
  std::string shares;
  for (int p = 0; p < kPaths; ++p) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d (%.1f%%) ", kPathNames[p], counts[p], 100.0 * counts[p] / text.size());
    shares += line;
  }
  std::printf("%zu words: %s\n", text.size(), shares.c_str());
  RecordProperty("shares", shares);
  EXPECT_GT(counts[kClitic], 0);
  EXPECT_GT(counts[kCompound], 0);
}

}  // namespace
