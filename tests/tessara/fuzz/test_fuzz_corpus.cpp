// Replays the seed corpora of the unit-selection fuzz targets.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tessara/fuzz/us_fuzz_bodies.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(UsFuzzCorpus, VoiceFiles) {
  // A seed's first byte picks the voice, its second the voice file that the remaining bytes
  // replace.
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_voice_files", FuzzVoiceFiles), 10);
}

TEST(UsFuzzCorpus, PhonemeStreams) {
  // Here the second byte sets the length: 4 repeats a shorter pattern up to 41 x 5 = 205 items.
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_phoneme_stream", FuzzPhonemeStream),
            5);
}

}  // namespace
