// Italian written forms read as the same sentences spelled out in words
// (data/written_spoken.txt): both sides go through the front end and the
// whole Italian chain (predoc ini abrev except, then ippi ieti ipho ipri,
// sycrun, the build's lexicon and abbreviation data) and must give the same
// phonemes and pauses, their timing and pitch left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/same_reading.h"
#include "tests/bench/text_runs.h"

namespace {

// The phoneme labels of a text through the chain, "##" for each pause, in
// order.
std::string italian_reading(const std::string& utf8) {
  std::string log;
  int status = -1;
  const std::vector<std::string> lines = kvx::test::front_chain_lines(
      KVX_SYCRUN, "ippi ieti ipho ipri", "it1", "it", "//iso8859-1\n", KVX_BINARY_DIR "/synth",
      kvx::test::Cp1252(utf8) + "\n", &log, &status, {"-r", KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"});
  EXPECT_EQ(status, 0) << log;
  return kvx::test::phones_and_pauses(lines);
}

TEST(ItalianWrittenForms, ReadAsTheSentencesSpelledOut) {
  EXPECT_EQ(kvx::test::DifferentReadings(KVX_TEST_DATA_DIR "/written_spoken.txt", italian_reading), "");
}

}  // namespace
