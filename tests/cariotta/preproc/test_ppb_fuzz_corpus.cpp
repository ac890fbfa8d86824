// Replays the seed corpus of the Brazilian Portuguese pre-processor's fuzz
// target, and the readers and the units scanner on hostile texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cariotta/preproc/ppb_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(PpbFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ppb";
  EXPECT_GE(kvx::test::replay_corpus(corpus, bppb_fuzz::ScanBytes), 10);
}

// No reading reaches its bound, whatever the digits, words and signs.
TEST(PpbFuzzCorpus, ReadersStayBoundedOnHostileText) {
  const std::string digits(300, '9');
  for (const std::string& text :
       {digits, digits + "," + digits + " US$", "-" + digits + "E-" + digits, digits + ":" + digits + ":" + digits,
        digits + "/" + digits + "/" + digits, "seg " + digits + " de abril de " + digits, std::string(2048, '\xC6'),
        std::string(2048, '-'), std::string(1500, 'k') + "m ", "m" + std::string(1200, '2') + " ",
        "0," + digits + " \xA3", digits + " " + digits + " " + digits + "-" + digits, std::string(2048, '\'')}) {
    EXPECT_TRUE(bppb_fuzz::ReadersStayBounded(text)) << text.substr(0, 40);
  }
}

}  // namespace
