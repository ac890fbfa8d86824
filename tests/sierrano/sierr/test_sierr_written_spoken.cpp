// Spanish written forms read as the same sentences spelled out in words:
// each row of data/written_spoken.txt goes through predoc, ini, spps and
// sierr on both sides, and the phone labels and pauses must agree.
#include <gtest/gtest.h>

#include <string>

#include "tests/bench/same_reading.h"
#include "tests/bench/text_runs.h"
#include "tests/sierrano/sierr/sierr_chain.h"

namespace {

// The phone labels and pauses of a text's run, in order, without their
// timing or pitch.
std::string read_spanish(const std::string& utf8_text) {
  const sierr_test::Run run = sierr_test::speak(utf8_text);
  if (!run.started) return "no start for \"" + utf8_text + "\": " + run.log;
  return kvx::test::phones_and_pauses(run.items);
}

TEST(SierrWrittenSpoken, WrittenFormsReadAsTheirWords) {
  EXPECT_EQ(kvx::test::DifferentReadings(std::string(KVX_TEST_DATA_DIR) + "/written_spoken.txt", read_spanish),
            "");
}

}  // namespace
