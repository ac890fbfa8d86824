// Replays the seed corpus of the Spanish pre-processor's fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/sierrano/preproc/pps_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(PpsFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_pps";
  EXPECT_GE(kvx::test::replay_corpus(corpus, spps_fuzz::ScanBytes), 8);
}

// Every reader and the unit scanner on hostile texts: no reading reaches
// its bound.
TEST(PpsFuzzCorpus, ReadersStayBoundedOnHostileText) {
  const std::string digits(300, '9');
  for (const std::string& text :
       {digits, digits + "," + digits + " US$ millions", "-" + digits + "E-" + digits, digits + ":" + digits,
        digits + "/" + digits + "/" + digits, std::string(2048, '\xC6'), std::string(2048, '-'),
        std::string(1500, 'k') + "m ", "m" + std::string(1200, '2') + " ", "0," + digits + " $",
        "1" + std::string(100, '.') + digits + "-" + digits, std::string(2048, '\'')}) {
    EXPECT_TRUE(spps_fuzz::ReadersStayBounded(text)) << text.substr(0, 40);
  }
}

}  // namespace
