// The project's German morphology as the build writes it
// (build/synth/german/morph): it loads without a level-5 message, the words
// of data/words.txt get their transcription and class, and every word of
// the German benchmark text and of the held-out lists gets a transcription
// of labels and marks with one main stress and one of the 37 word classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/table_rows.h"
#include "tests/zadedarar/morph/mor_engine.h"
#include "zadedarar/morph/mor_context.h"
#include "zadedarar/morph/mor_labels.h"

namespace {

using kvx::test::MorEngine;

// A UTF-8 word as dmor analyses it: code page 437, folded.
std::string folded(const std::string& utf8) {
  std::string cp1252;
  EXPECT_TRUE(ucs_utf8_to_cp1252(utf8, &cp1252)) << utf8;
  std::string word = cp1252;
  word.resize(ucs_cp1252_to_cp437(word.data()));
  for (char& c : word) c = static_cast<char>(dmor_fold_char(static_cast<uint8_t>(c)));
  return word;
}

MorEngine& project() {
  static MorEngine engine(kvx::test::kMorProjectData);
  return engine;
}

TEST(DmorData, LoadsWithoutAFatalMessage) {
  ASSERT_TRUE(project().loaded()) << project().messages();
  EXPECT_EQ(project().messages().find("ERREUR FATALE"), std::string::npos) << project().messages();
  EXPECT_EQ(project().data()->ptwol_count, 2);
}

TEST(DmorData, WordsGetTheirTranscriptionAndClass) {
  ASSERT_TRUE(project().loaded());
  const auto rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/words.txt");
  ASSERT_GT(rows.size(), 20u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u) << row[0];
    EXPECT_EQ(project().analyse(folded(row[0]), row[1]), row[2]) << row[0];
  }
}

// The transcription and the class of a result; false when it is not a
// transcription, a blank and a class.
bool split_result(const std::string& result, std::string* transcription, std::string* word_class) {
  const size_t blank = result.rfind(' ');
  *transcription = blank == std::string::npos ? result : result.substr(0, blank);
  *word_class = blank == std::string::npos ? "" : result.substr(blank + 1);
  return !transcription->empty();
}

TEST(DmorData, EveryWordOfTheBenchmarkTextIsAnalysed) {
  ASSERT_TRUE(project().loaded());
  const std::string text = kvx::test::read_file(KVX_SOURCE_DIR "/tests/zadedarar/data/text_bench.txt");
  const std::regex word_pattern("[A-Za-z\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F]+");
  std::set<std::string> words;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word_pattern); it != std::sregex_iterator(); ++it) {
    words.insert(it->str());
  }
  ASSERT_GT(words.size(), 500u);
  for (const char* list : {"morph_heldout.txt", "heldout_words.txt"}) {
    for (const auto& row : kvx::test::TableRows(KVX_SOURCE_DIR "/tests/zadedarar/data/" + std::string(list))) {
      words.insert(row[0]);
    }
  }
  int failures = 0;
  for (const std::string& w : words) {
    for (const char* preference : {"", "+"}) {
      const std::string result = project().analyse(folded(w), preference);
      std::string transcription;
      std::string word_class;
      std::string why;
      // The marks that only the phonetic sets read (morph joint, umlaut,
      // a stressed suffix's stress) never reach the transcription.
      const bool ok = split_result(result, &transcription, &word_class) && mor_is_word_class(word_class) &&
                      mor_is_phonetic(transcription, &why) &&
                      transcription.find_first_of("'!~") == std::string::npos &&
                      std::count(transcription.begin(), transcription.end(), '^') == 1;
      if (!ok && ++failures < 20) ADD_FAILURE() << w << " (" << preference << ") -> '" << result << "' " << why;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
