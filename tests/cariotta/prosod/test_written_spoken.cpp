// Brazilian Portuguese written forms read as the same sentences spelled out
// in words (data/written_spoken.txt): both sides go through the front end
// and the whole chain (predoc ini abrev except, then bppb bgra bfon bpsd,
// sycrun, the build's lexicon, prosody and abbreviation data) and must give
// the same phonemes and pauses, their timing and pitch left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/same_reading.h"
#include "tests/bench/text_runs.h"

namespace {

// The phoneme labels of a text through the chain, "##" for each pause, in
// order.
std::string chain_reading(const std::string& utf8) {
  std::string log;
  int status = -1;
  const std::vector<std::string> lines = kvx::test::front_chain_lines(
      KVX_SYCRUN, "bppb bgra bfon bpsd", "br1", "br", "//iso8859-1\n", KVX_BINARY_DIR "/synth",
      kvx::test::Cp1252(utf8) + "\n", &log, &status, {"-r", BRZ_RESOURCES});
  EXPECT_EQ(status, 0) << log;
  return kvx::test::phones_and_pauses(lines);
}

TEST(BrazilianWrittenForms, ReadAsTheSentencesSpelledOut) {
  EXPECT_EQ(kvx::test::DifferentReadings(KVX_TEST_DATA_DIR "/written_spoken.txt", chain_reading), "");
}

}  // namespace
