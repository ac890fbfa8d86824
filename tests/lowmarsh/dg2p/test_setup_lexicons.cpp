// The lexicon image the set-up seeded from FreeDict (scripts/dutch_lexicons.sh)
// when the set-up made it: it adds words of its own, and every word of the
// project's lexicons and of the accuracy lists reads with it as with the
// build tree's image (an imported entry never overrides the project's own,
// and the lists stay held apart). Skipped, saying why, when the set-up did
// not make it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/setup_data.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

const char kPackage[] = "dict-freedict-nld-eng";

std::string missing_image() {
  if (kvx::test::cached_deb(kPackage).empty()) return "no set-up Dutch lexicon: " + kvx::test::missing_package(kPackage);
  return "no set-up Dutch lexicon at " + dg2p_test::setup_lexicon_image() +
         ": run the set-up (scripts/setup.sh; scripts/test.sh runs it)";
}

// The words whose reading the project's lexicons give (not the
// abbreviations, whose written-out words the seed may read), and those of
// the accuracy lists.
std::vector<std::string> words_to_compare() {
  std::vector<std::string> words;
  for (const std::string file : {"lowmarsh/dg2p/data/exceptions.txt", "lowmarsh/dg2p/data/words.txt",
                                 "tests/lowmarsh/data/accuracy_words.txt", "tests/lowmarsh/data/accuracy_long.txt"}) {
    std::ifstream in(KVX_SOURCE_DIR "/" + file);
    bool letters = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] == '[') letters = line.find("phonemes") == std::string::npos;
      if (line.empty() || line[0] == '#' || line[0] == '[' || letters) continue;
      const size_t end = std::min(line.find(" | "), line.find('\t'));
      if (end != std::string::npos) words.push_back(line.substr(0, end));
    }
  }
  return words;
}

std::vector<std::string> readings(const std::string& image, const std::vector<std::string>& words) {
  dg2p_test::SampleLexicons lexicons(image);
  EXPECT_TRUE(lexicons.ok()) << image;
  std::vector<std::string> out;
  for (const std::string& w : words) out.push_back(dg2p_test::dutch(w));
  return out;
}

TEST(SetupLexicons, TheSeedAddsWordsAndOverridesNone) {
  if (!std::filesystem::exists(dg2p_test::setup_lexicon_image())) GTEST_SKIP() << missing_image();
  EXPECT_GT(std::filesystem::file_size(dg2p_test::setup_lexicon_image()),
            std::filesystem::file_size(dg2p_test::build_lexicon_image()) + 20000)
      << "the seed's words are in the image";
  const std::vector<std::string> words = words_to_compare();
  ASSERT_GT(words.size(), 2500u);
  const std::vector<std::string> own = readings(dg2p_test::build_lexicon_image(), words);
  const std::vector<std::string> seeded = readings(dg2p_test::setup_lexicon_image(), words);
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(seeded[i], own[i]) << words[i];
}

TEST(SetupLexicons, TheSetUpSaysWhatItTook) {
  if (!std::filesystem::exists(dg2p_test::setup_lexicon_image())) GTEST_SKIP() << missing_image();
  const std::string folder = std::filesystem::path(dg2p_test::setup_lexicon_image()).parent_path();
  std::ifstream log(folder + "/dg2p_freedict.log");
  std::stringstream text;
  text << log.rdbuf();
  const size_t at = text.str().find(" words of ");
  ASSERT_NE(at, std::string::npos) << text.str();
  const size_t start = text.str().rfind(' ', at - 1) + 1;
  EXPECT_GE(std::stoi(text.str().substr(start, at - start)), 500) << text.str();
  EXPECT_TRUE(std::filesystem::exists(folder + "/NOTICE"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/copyright." + std::string(kPackage)));
  EXPECT_TRUE(std::filesystem::exists(folder + "/rsrc.dsc"));
}

}  // namespace
