// Replays the fuzz corpus of the front end's text side, then a fixed-seed
// run of generated inputs made of the pieces the modules react to.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/front/predoc/predoc_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(PredocFuzzCorpus, EveryInputIsHandled) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_predoc";
  // The lower bound keeps a missing or nearly empty corpus directory from passing unnoticed.
  EXPECT_GE(kvx::test::replay_corpus(corpus, kvx::test::FuzzFrontText), 5);
}

TEST(PredocFuzzCorpus, GeneratedInputsWithAFixedSeed) {
  static const char* const kPieces[] = {
      "\\proso{", "\\pause{", "\\raw{", "\\audio{", "\\phone{", "\\sampa{", "\\cost{", "\\ctrlhnm{", "\\vox{",
      "\\alpha{", "\\speed{", "\\N+{dec} ", "\\D++ ", "\\{", "}", "{", "(", ")", ",", " ", "\n", "\r\n", ".",
      ". ", "!", "?", "-\n", "\x01", "\x01\x02\x03\x04\x05", "\x03", "\x05", "\xe9", "\x82", "0", "1000", "-100",
      "99999999999", "sil", "a", "al-", "ab,", "0x1F", "\xff", "\xfe\x01\x07", "\xfe\x00\x00", "\\rspl<{0}",
      "wordwordwordwordwordwordword"};
  // The standard fixes the sequence of mt19937, and values are drawn with % instead of a library
  // distribution, so the seed gives the same inputs with every standard library.
  std::mt19937 random(20240611);
  for (int run = 0; run < 150; ++run) {
    // This byte picks one of the eleven voices and the next one sets the four flag bits. The 0xFF
    // piece then splits the rest into several texts.
    std::string input(1, static_cast<char>(random() % 11));
    input += static_cast<char>(random() % 16);
    const int pieces = 1 + static_cast<int>(random() % 200);
    for (int p = 0; p < pieces; ++p) input += kPieces[random() % std::size(kPieces)];
    // The function returns 0 on every path, so what counts is that the call comes back.
    EXPECT_EQ(kvx::test::FuzzFrontText(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0);
  }
}

}  // namespace
