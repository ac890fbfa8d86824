// Sentences through rppr and volgrin as a Russian speaker reads them
// (data/readings.txt): numbers read out (feminine thousands, groups of
// three digits between blanks), the hardness of С З Н Т Д before Ж Ш Ц,
// final devoicing before В, and the stress of common words, on the build's
// data set and on the set-up's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/setup_data.h"
#include "tests/bench/table_rows.h"
#include "tests/volgrin/volgrin_codes.h"
#include "tests/volgrin/volgrin_run.h"

namespace {

using namespace volgrin_test;

// The words of a sentence as the stages leave them.
std::string words_of(const std::string& resources, const std::string& sentence) {
  VolgrinChain chain{ResourceFile{resources}, "rppr volgrin"};
  if (!chain.InitWordRecorder()) return "(no channel: " + chain.log() + ")";
  chain.Run({text(sentence), kvx::test::Flush()});
  std::string words;
  for (const Sentence& s : chain.sentences()) words += (words.empty() ? "" : " / ") + s.text;
  return words;
}

std::string phones_of(const std::string& resources, const std::string& sentence) {
  std::string phones;
  for (const std::string& code : spoken_codes(resources, sentence)) phones += (phones.empty() ? "" : " ") + code;
  return phones;
}

void ReadAsWritten(const std::string& resources) {
  const auto rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/readings.txt");
  ASSERT_GT(rows.size(), 20u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u) << row[0];
    const std::string got = row[1] == "words" ? words_of(resources, row[0]) : phones_of(resources, row[0]);
    EXPECT_EQ(got, row[2]) << row[0];
  }
}

TEST(VolgrinReadings, OnTheBuildsDataSet) { ReadAsWritten(KVX_VOLGRIN_DATA "/rsrc.dsc"); }

TEST(VolgrinReadings, OnTheSetUpsDataSet) {
  const char* root = std::getenv("KORVEX_DATA_ROOT");
  const std::string resources = std::string(root != nullptr ? root : KVX_SOURCE_DIR "/out/synth") + "/volgrin/rsrc.dsc";
  if (!std::filesystem::exists(resources)) {
    if (kvx::test::cached_deb("festvox-ru").empty()) GTEST_SKIP() << kvx::test::missing_package("festvox-ru");
    GTEST_SKIP() << "no set-up data set at " << resources << " (scripts/russian.sh)";
  }
  ReadAsWritten(resources);
}

}  // namespace
