// Replays the seed corpora of the mail text fuzz targets.
#include <gtest/gtest.h>

#include "tests/LEXTOOLS/mail_fuzz_corpus.h"

#include <vector>

#include "mailtext_fuzz.h"

namespace {

// Runs the fuzz bodies as ordinary tests, first over the stored seeds and then over generated
// inputs of about 10,000 characters. A body reports success with 0, and the target's name is
// printed on failure.
TEST(MailTextFuzzCorpus, EveryInputIsHandled) { ReplayMailCorpora(mail_fuzz::kTargets, KVX_TEST_DATA_DIR); }

TEST(MailTextFuzzCorpus, HugeInputsStayBounded) {
  const std::string huge[] = {std::string(10000, 'a') + "@" + std::string(10000, 'b') + ".com",
                              "&" + std::string(10000, 'e') + ";", "<" + std::string(10000, 'x') + ">",
                              std::string(10000, '<'), std::string(10000, '&'),
                              "=?ISO-8859-1?B?" + std::string(10000, 'Q') + "?=", std::string(10000, '7') + ":1"};
  for (const std::string& input : huge) {
    // Each input goes to all targets, not just the one it was shaped for. Its first byte still
    // picks the language: "a" is 97, so the address runs as language 7.
    for (const MailFuzzTarget& target : mail_fuzz::kTargets) {
      EXPECT_EQ(target.body(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0) << target.name;
    }
  }
}

}  // namespace
