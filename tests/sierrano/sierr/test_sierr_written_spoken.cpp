// Spanish written forms read as the same sentences spelled out in words:
// each row of data/written_spoken.txt goes through predoc, ini, spps and
// sierr on both sides, and the phone labels and pauses must agree.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/bench/same_reading.h"
#include "tests/sierrano/sierr/sierr_chain.h"

namespace {

// The phone labels and pauses of a text's run, in order, without their
// timing or pitch.
std::string phones_and_pauses(const std::string& utf8_text) {
  const sierr_test::Run run = sierr_test::speak(utf8_text);
  // A chain that says nothing must not make two texts read alike.
  if (!run.started) return "no start for \"" + utf8_text + "\": " + run.log;
  std::string reading;
  for (const std::string& item : run.items) {
    std::istringstream in(item);
    std::string kind, label;
    in >> kind >> label;
    if (kind == "SYC_PHO") reading += label + " ";
    if (kind == "SYC_SIL") reading += "| ";
  }
  return reading.empty() ? "no phones for \"" + utf8_text + "\"" : reading;
}

TEST(SierrWrittenSpoken, WrittenFormsReadAsTheirWords) {
  EXPECT_EQ(kvx::test::DifferentReadings(std::string(KVX_TEST_DATA_DIR) + "/written_spoken.txt", phones_and_pauses),
            "");
}

}  // namespace
