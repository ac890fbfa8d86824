// Written forms read as the same sentence spelled out in words
// (data/written_spoken.txt): both sides through the Dutch text voice's
// chain (the front end's word modules, pnld, dg2p, ddvf, ddtp; the
// lexicons of the build tree), compared as the phonemes and pauses ddtp
// sends, without their timing or pitch.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/same_reading.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "nl1 du - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kChannels =
    "PROCES ddtp\nIN\nmdl predoc ini abrev except\ni/o plain\nvox nl1\nprm -c i\n"
    "SYN\nmdl pnld dg2p ddvf ddtp\nvox nl1\n"
    "OUT\nmdl null\ni/o plain\nvox nl1\n";

// The phoneme names ddtp sends for a UTF-8 text and its pauses.
std::string PhonemesOf(const std::string& utf8) {
  std::string input;
  ucs_utf8_to_cp1252(utf8 + "\n", &input);
  std::string log;
  int status = -1;
  // The front end's abbreviation tables, as the build writes them.
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  const std::vector<std::string> lines = kvx::test::sycrun_lines(
      KVX_SYCRUN, kVoices, kChannels, input, &log, &status, {"-r", KVX_BINARY_DIR "/lowmarsh/dg2p/lexicons/rsrc.dsc"});
  EXPECT_EQ(status, 0) << log;
  return ucs_cp1252_to_utf8(kvx::test::phones_and_pauses(lines));
}

TEST(DutchReadings, WrittenFormsReadAsTheirWords) {
  EXPECT_EQ(kvx::test::DifferentReadings(KVX_TEST_DATA_DIR "/written_spoken.txt", PhonemesOf), "");
}

}  // namespace
