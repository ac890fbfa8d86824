// Replays the seed corpora of the mail text fuzz targets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "mailtext_fuzz.h"

namespace {

TEST(MailTextFuzzCorpus, EveryInputIsHandled) {
  for (const mail_fuzz::Target& target : mail_fuzz::kTargets) {
    const auto corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / (std::string("fuzz_") + target.name);
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(target.body(bytes.data(), bytes.size()), 0) << entry.path();
      ++replayed;
    }
    EXPECT_GE(replayed, 3) << target.name;
  }
}

TEST(MailTextFuzzCorpus, HugeInputsStayBounded) {
  const std::string huge[] = {std::string(10000, 'a') + "@" + std::string(10000, 'b') + ".com",
                              "&" + std::string(10000, 'e') + ";", "<" + std::string(10000, 'x') + ">",
                              std::string(10000, '<'), std::string(10000, '&'),
                              "=?ISO-8859-1?B?" + std::string(10000, 'Q') + "?=", std::string(10000, '7') + ":1"};
  for (const std::string& input : huge) {
    for (const mail_fuzz::Target& target : mail_fuzz::kTargets) {
      EXPECT_EQ(target.body(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0) << target.name;
    }
  }
}

}  // namespace
