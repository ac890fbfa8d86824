// Replays the seed corpus of the Polish pre-processor's fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/support/fuzz_corpus.h"
#include "tests/vistrel/preproc/ppp_fuzz_body.h"

namespace {

TEST(PppFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ppp";
  EXPECT_GE(kvx::test::replay_corpus(corpus, ppp_fuzz::ScanBytes), 8);
}

// Every reader and the scanners on hostile texts: no reading reaches its
// bound.
TEST(PppFuzzCorpus, ReadersStayBoundedOnHostileText) {
  const std::string digits(300, '9');
  for (const std::string& text :
       {digits, digits + "," + digits + " z\xB3", "-" + digits + "E-" + digits, digits + ":" + digits,
        digits + "." + digits + "." + digits, std::string(2048, '\xB1'), std::string(2048, '-'),
        std::string(1500, 'k') + "m ", "m" + std::string(1200, '2') + " ", "0," + digits + " $",
        "1" + std::string(100, '.') + digits + "-" + digits, std::string(2048, '\''), "r" + digits,
        digits + " maja " + digits}) {
    EXPECT_TRUE(ppp_fuzz::ReadersStayBounded(text)) << text.substr(0, 40);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(ppp_fuzz::ScanBytes(bytes, text.size()), 0) << text.substr(0, 40);
  }
}

}  // namespace
