// English text end to end through tools/sycrun on the transcriber tests'
// lexicon: predoc and ini read a plain text, etkz reads it out as words,
// etag tags every word and punctuation mark, enlp brackets and labels each
// sentence, exsc transcribes every word (the words the lexicon lacks by the
// letter-to-sound rules). Each run's item text equals its golden file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/bench/text_runs.h"
#include "tests/thamwick3/e2e/english_chain.h"
#include "tests/thamwick3/transcriber/transcriber_fixture.h"

namespace {

const char* const kText =
    "The cat sat on the mat. Dr. Smith can't read 21 blue-green books at 10:15; "
    "the dog's sister-in-law will get a tomato (about $5.50)!\n";

std::vector<std::string> golden(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/" + name);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The golden files hold what the engine built from the repository alone
// gives. Set-up may derive stress rows from the converted lexicon, which
// the next build compiles into the transcriber's stress table; those rows
// change the stress of some rule transcriptions (twenty-one), so a build
// with them is compared on its structure only.
bool derived_stress_rows_compiled_in() {
  return std::filesystem::exists(KVX_XSC_DERIVED_STRESS);
}

class EnglishText : public xsctest::TranscriberData {
 protected:
  std::vector<std::string> run(const std::string& modules) {
    setenv("KORVEX_DATA_ROOT", root().c_str(), 1);
    int status = -1;
    const std::vector<std::string> lines = kvx::test::sycrun_lines(
        KVX_SYCRUN, e2e::kEnglishVoices, e2e::channels(modules), kText, &m_log,
        &status);
    unsetenv("KORVEX_DATA_ROOT");
    EXPECT_EQ(status, 0) << m_log;
    return lines;
  }
  std::string m_log;
};

// Brackets balance in every sentence's records and some carry a label.
void expect_labelled_brackets(const std::vector<std::string>& records) {
  int depth = 0, labels = 0;
  for (const std::string& record : records) {
    const std::string bracket = e2e::field(record, "bracket");
    if (bracket.empty()) continue;
    depth += bracket[0] == '(' ? 1 : -1;
    labels += bracket.size() > 1 ? 1 : 0;
    EXPECT_GE(depth, 0) << record;
  }
  EXPECT_EQ(depth, 0);
  EXPECT_GT(labels, 0);
}

TEST_F(EnglishText, TaggedAndLabelledAsInTheGoldenFile) {
  const std::vector<std::string> lines = run("etkz etag enlp");
  EXPECT_EQ(lines, golden("text_parsed.golden")) << m_log;
  const std::vector<std::string> records = e2e::records(lines);
  for (const std::string& record : records) {
    if (!e2e::field(record, "word").empty() || !e2e::field(record, "punct").empty()) {
      EXPECT_NE(e2e::field(record, "tag"), "") << record;
    }
  }
  expect_labelled_brackets(records);
}

TEST_F(EnglishText, TranscribedAsInTheGoldenFile) {
  const std::vector<std::string> lines = run("etkz etag enlp exsc");
  if (derived_stress_rows_compiled_in()) {
    std::printf("stress rows derived by set-up are compiled in (%s): the golden comparison is left out\n",
                KVX_XSC_DERIVED_STRESS);
  } else {
    EXPECT_EQ(lines, golden("text_transcribed.golden")) << m_log;
  }
  EXPECT_EQ(m_log.find("failed to transcribe"), std::string::npos) << m_log;
  // Every record leaves as kind 84, then the same as kind 19.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("SYC_LNGST", 0) != 0) continue;
    ASSERT_GT(i, 0u);
    EXPECT_EQ(lines[i - 1], "SYC_YYY_HLP" + lines[i].substr(9)) << lines[i];
    if (!e2e::field(lines[i], "word").empty()) {
      EXPECT_NE(e2e::field(lines[i], "xsc"), "") << lines[i];
    }
  }
  expect_labelled_brackets(e2e::records(lines));
}

}  // namespace
