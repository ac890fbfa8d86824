// Replays the group-file and corpus-file fuzz corpora in the normal build:
// every seed is read without a fault, and the good group seeds open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/festvox/fuzz_corpus_body.h"
#include "tests/tools/festvox/fuzz_group_body.h"
#include "tests/tools/support/fuzz_corpus.h"
#include "tools/festvox/group_file.h"

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_group_file";

TEST(FuzzCorpus, GroupFileSeeds) { EXPECT_GE(kvx::test::replay_corpus(kCorpus, FuzzGroupFile), 4); }

TEST(FuzzCorpus, CorpusFileSeeds) {
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_corpus_files", FuzzCorpusFiles),
            4);
}

TEST(FuzzCorpus, GoodSeedsOpen) {
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    if (entry.path().filename().string().rfind("good", 0) != 0) continue;
    kvx::festvox::GroupFile group;
    std::string error;
    EXPECT_TRUE(group.open(kvx::festvox::test::file_text(entry.path().string()), &error))
        << entry.path() << ": " << error;
  }
}

}  // namespace
