// The replay of the mail fuzz targets' seed corpora in the normal suite.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "tests/LEXTOOLS/mail_fuzz_target.h"


// Feeds every seed of every target to its body; each target has at least
// three seeds.
inline void ReplayMailCorpora(std::span<const MailFuzzTarget> targets, const std::filesystem::path& dataDir) {
  for (const MailFuzzTarget& target : targets) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / (std::string("fuzz_") + target.name))) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(target.body(bytes.data(), bytes.size()), 0) << entry.path();
      ++replayed;
    }
    EXPECT_GE(replayed, 3) << target.name;
  }
}
