// Replays the seed corpus of the French pre-processor's fuzz target, and
// hostile texts through every reader and scanner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/seilune/fppf/ppf_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

// The result has to reach 8, so that the test does not pass on an empty corpus.
TEST(PpfFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ppf";
  EXPECT_GE(kvx::test::replay_corpus(corpus, ppf_fuzz::ScanBytes), 8);
}

TEST(PpfFuzzCorpus, ReadersStayBoundedOnHostileText) {
  // Three hundred digits are far more than any built-in integer type can hold.
  const std::string digits(300, '9');
  // Each text is much longer than real input in one respect: digits on either side of each
  // separator, long runs of one character, or a long argument to a command. The bytes are
  // Windows-1252, where \x80 is the euro sign and \xE9 is é.
  for (const std::string& text :
       {digits, digits + "," + digits + " \x80", "-" + digits + "E-" + digits, digits + ":" + digits,
        digits + "h" + digits, digits + "/" + digits + "/" + digits, std::string(2048, '\xE9'),
        std::string(2048, '-'), std::string(1500, 'k') + "m ", "m" + std::string(1200, '2') + " ",
        "0," + digits + " $", digits + " milliards " + digits + " $", std::string(2048, '\''), "1" + digits + "er",
        "\\file2speech{" + std::string(1500, 'a'), std::string(700, 'm') + "/s ",
        "www." + std::string(2000, 'a') + "/x", "\\S++ " + std::string(1000, '.'),
        "\\N+{dig} " + digits, "12 " + std::string(1000, '%')}) {
    EXPECT_TRUE(ppf_fuzz::ReadersStayBounded(text)) << text.substr(0, 40);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // The same text goes through the scanner too, as raw bytes with their length. Failure messages
    // show its first 40 characters.
    EXPECT_EQ(ppf_fuzz::ScanBytes(bytes, text.size()), 0) << text.substr(0, 40);
  }
}

}  // namespace
