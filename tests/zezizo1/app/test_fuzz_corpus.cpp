// Replays the seed corpora of the matcher's fuzz targets in the normal build.
#include "tests/zezizo1/app/fuzz_bodies.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(AppFuzzCorpus, EveryInputIsHandled) {
  kvx::test::ReplayCorpora({{"fuzz_rule_file", FuzzRuleFile},
                            {"fuzz_access_table", FuzzAccessTable},
                            {"fuzz_phoneme_payloads", FuzzPhonemePayloads}},
                           KVX_TEST_DATA_DIR);
}

}  // namespace
