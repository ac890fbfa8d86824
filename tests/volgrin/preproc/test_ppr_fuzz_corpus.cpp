// Replays the seed corpus of the Russian pre-processor's fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/support/fuzz_corpus.h"
#include "tests/volgrin/preproc/ppr_fuzz_body.h"

namespace {

TEST(PprFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ppr";
  EXPECT_GE(kvx::test::replay_corpus(corpus, ppr_fuzz::ScanBytes), 8);
}

// Every reader and the scanner on hostile texts: no reading reaches its
// bound, every byte is matched in every start condition.
TEST(PprFuzzCorpus, ReadersAndScannerStayBoundedOnHostileText) {
  const std::string digits(300, '9');
  std::string all_bytes;
  for (int b = 1; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));
  for (const std::string& text :
       {digits, digits + "," + digits, "-" + digits + "e-" + digits, digits + "." + digits + "." + digits,
        std::string(2048, '\xE0'), std::string(2048, '-'), std::string(2048, 'b'), "{Pause=" + digits,
        "www." + std::string(1500, 'a'), "1 " + all_bytes, "\\S++ " + all_bytes, "\\S+ " + all_bytes, all_bytes,
        std::string(2048, '\''), std::string(1000, 'X') + " ", std::string(2000, '<') + "\xE0"}) {
    EXPECT_TRUE(ppr_fuzz::ReadersStayBounded(text)) << text.substr(0, 40);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(ppr_fuzz::ScanBytes(bytes, text.size()), 0) << text.substr(0, 40);
  }
}

}  // namespace
