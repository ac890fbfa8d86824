// Replays the seed corpora of the transcriber's fuzz targets in the normal
// build.
#include "tests/thamwick3/transcriber/fuzz_bodies.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

int replay(const char* folder, int (*body)(const uint8_t*, size_t)) {
  return kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / folder, body);
}

TEST(TranscriberFuzzCorpus, RuleFiles) { EXPECT_GE(replay("fuzz_rule_file", FuzzRuleFile), 8); }

TEST(TranscriberFuzzCorpus, SpelledTokens) { EXPECT_GE(replay("fuzz_spell_token", FuzzSpellToken), 8); }

TEST(TranscriberFuzzCorpus, TranscribedWords) { EXPECT_GE(replay("fuzz_transcribe_word", FuzzTranscribeWord), 8); }

}  // namespace
