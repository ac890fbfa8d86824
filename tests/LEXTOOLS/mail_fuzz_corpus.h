// The replay of the mail fuzz targets' seed corpora in the normal suite.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

#include "tests/LEXTOOLS/mail_fuzz_target.h"
#include "tests/tools/support/fuzz_corpus.h"


// Feeds every seed of every target to its body; each target has at least
// three seeds.
inline void ReplayMailCorpora(std::span<const MailFuzzTarget> targets, const std::filesystem::path& dataDir) {
  for (const MailFuzzTarget& target : targets) {
    EXPECT_GE(kvx::test::replay_corpus(dataDir / (std::string("fuzz_") + target.name), target.body), 3) << target.name;
  }
}
