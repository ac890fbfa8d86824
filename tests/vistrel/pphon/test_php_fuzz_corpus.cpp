// Replays the seed corpus of the Polish transcriber's fuzz target, and the
// splitter and the transcription on hostile dictionaries and words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/support/fuzz_corpus.h"
#include "tests/vistrel/pphon/php_fuzz_body.h"

namespace {

int run(const std::string& input) {
  return php_fuzz::TranscribeBytes(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(PhpFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_php";
  EXPECT_GE(kvx::test::replay_corpus(corpus, php_fuzz::TranscribeBytes), 8);
}

// Dictionaries with too many rows and rows of their width; words of a
// kilobyte that a dictionary row matches; binary words.
TEST(PhpFuzzCorpus, HostileDictionariesAndWords) {
  std::string many;
  for (int i = 0; i < 500; ++i) many += "w" + std::to_string(i) + " m*a=ma\n";
  const std::string wide(PHP_DICT_WIDTH, 'a');
  const std::string kilo(1024, 'a');
  std::string binary;
  for (int c = 1; c < 256; ++c) binary += static_cast<char>(c);
  for (const std::string& input :
       {many + '\0' + many + '\0' + "w1 w499 w0", wide + "\n" + wide + '\0' + wide + '\0' + wide,
        "a " + std::string(70, '*') + '\0' + "a &" + '\0' + kilo + " " + kilo,
        std::string(1, '\0') + '\0' + binary + " " + binary, std::string("\0\0", 2) + std::string(2048, '\xB1'),
        "szcz " + std::string(75, 'x') + '\0' + '\0' + std::string(300, 'x') + " szczyt " + std::string(1000, 'n')}) {
    EXPECT_EQ(run(input), 0) << input.substr(0, 40);
  }
}

}  // namespace
