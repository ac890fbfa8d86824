// Russian written forms read as the same sentences spelled out in words
// (data/written_spoken.txt): both sides go through the front end and the
// whole Russian chain (predoc ini abrev except, then rppr and volgrin,
// sycrun, the build's data set and abbreviation tables) and must give the
// same phonemes and pauses, their timing and pitch left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/same_reading.h"
#include "tests/bench/text_runs.h"

namespace {

// The phoneme labels of a text through the chain, "##" for each pause, in
// order.
std::string chain_reading(const std::string& utf8) {
  std::string text;
  EXPECT_TRUE(ucs_utf8_to_cp1251(utf8 + "\n", &text)) << utf8;
  std::string log;
  int status = -1;
  const std::vector<std::string> lines =
      kvx::test::front_chain_lines(KVX_SYCRUN, "rppr volgrin", "ru1", "ru", "//cp1251\n", KVX_BINARY_DIR "/synth",
                                   text, &log, &status, {"-r", KVX_VOLGRIN_DATA "/rsrc.dsc"});
  EXPECT_EQ(status, 0) << log;
  return kvx::test::phones_and_pauses(lines);
}

TEST(VolgrinWrittenForms, ReadAsTheSentencesSpelledOut) {
  EXPECT_EQ(kvx::test::DifferentReadings(KVX_TEST_DATA_DIR "/written_spoken.txt", chain_reading), "");
}

// Ranges, fractions, scores, phone numbers, units and signs after a number,
// abbreviations in the sentence's case and the prepositions that govern a
// number (data/written_spoken_amounts.txt).
TEST(VolgrinWrittenForms, AmountsUnitsAndAbbreviationsReadAsSpelledOut) {
  EXPECT_EQ(kvx::test::DifferentReadings(KVX_TEST_DATA_DIR "/written_spoken_amounts.txt", chain_reading), "");
}

}  // namespace
