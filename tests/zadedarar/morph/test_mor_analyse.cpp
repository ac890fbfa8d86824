// The two-level word analysis on the test morphology (data/fixture): set 0
// writes a as A, set 1 writes u as U, so the output shows which sets ran.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/zadedarar/morph/mor_engine.h"

namespace {

using kvx::test::MorEngine;

struct AnalysisCase {
  const char* name;
  const char* word;
  const char* preference;
  const char* result;
};

const AnalysisCase kCases[] = {
    // Found in pass 1 as one function word: its form stays as it is.
    {"function word without the phonetic sets", "da", "", "da %F"},
    // Two morphs: joined, then rewritten by set 0 (a) and set 1 (u).
    {"compound through set 0 then set 1", "haustuer", "", "hAUstUer N"},
    // "+" against a category without "%" and one with it.
    {"plus replaces N", "dach", "+", "dach +"},
    {"plus keeps %N", "kopf", "+", "kopf %N"},
    {"no preference keeps N", "dach", "", "dach N"},
    // The preferred reading costs 5 more: taken; 6 more: the best stays.
    {"preference 5 over the best", "rot", "+", "rOt +"},
    {"preference 6 over the best", "tor", "+", "tor +"},
    {"best without preference", "rot", "", "rot N"},
    // A three-character symbol is rewritten as one.
    {"symbol with a double quote", "baxhaus", "", "bZz\"hAUs N"},
    // Morphs without phonetic forms: an empty transcription, the category.
    {"empty forms", "eeff", "", " %E"},
    {"unknown word", "qqq", "", ""},
    {"preference not a symbol", "dach", "%XY", "dach N"},
};

class MorAnalyse : public ::testing::TestWithParam<AnalysisCase> {};

TEST_P(MorAnalyse, Result) {
  MorEngine mor(kvx::test::kMorFixture);
  ASSERT_TRUE(mor.loaded()) << mor.messages();
  EXPECT_EQ(mor.messages().find("ERREUR FATALE"), std::string::npos) << mor.messages();
  const AnalysisCase& c = GetParam();
  EXPECT_EQ(mor.analyse(c.word, c.preference), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, MorAnalyse, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST(MorAnalyseMessages, EmptyFormsAndUnknownWordsAreReported) {
  MorEngine mor(kvx::test::kMorFixture);
  ASSERT_TRUE(mor.loaded());
  mor.clear_messages();
  mor.analyse("eeff");
  EXPECT_TRUE(mor.said("*** no solution found for ptwol set 0 on string ''")) << mor.messages();
  mor.analyse("qqq");
  EXPECT_TRUE(mor.said("*** word 'qqq' cannot be analyzed")) << mor.messages();
  EXPECT_TRUE(mor.said("zadedarar/morph/mor_tr2")) << mor.messages();
}

TEST(MorAnalyseMessages, WordsOverTheLimitAreCut) {
  MorEngine mor(kvx::test::kMorFixture);
  ASSERT_TRUE(mor.loaded());
  mor.analyse(std::string(200, 'a'));
  EXPECT_TRUE(mor.said("*** word too long; truncated")) << mor.messages();
}

// The symbols of a phoneme string: two characters and a double quote are
// one symbol; a double quote as the second character is not.
TEST(MorApplyPtwol, ReadsThreeCharacterSymbols) {
  MorEngine mor(kvx::test::kMorFixture);
  ASSERT_TRUE(mor.loaded());
  char out[MOR_MAX_PHON + 1];
  EXPECT_EQ(mor_apply_ptwol(mor.analysis(), 0, "aXy\"b", out, sizeof out), 1);
  EXPECT_STREQ(out, "AZz\"b");
  EXPECT_EQ(mor_apply_ptwol(mor.analysis(), 0, "X\"b", out, sizeof out), 0);
  EXPECT_EQ(mor_apply_ptwol(mor.analysis(), 0, "", out, sizeof out), 0);
  EXPECT_EQ(mor_apply_ptwol(mor.analysis(), 1, "Aus", out, sizeof out), 1);
  EXPECT_STREQ(out, "AUs");
}

}  // namespace

namespace {

// Engine instances of one process read one copy of the morphology built
// from the same files; a file changed on disk is built anew for the
// instances that come after.
TEST(MorShared, InstancesOfTheProcessShareTheMorphology) {
  kvx::test::TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(kvx::test::kMorFixture)) {
    dir.write("m/" + entry.path().filename().string(), kvx::test::read_file(entry.path()));
  }
  MorEngine first(dir.file("m"));
  MorEngine second(dir.file("m"));
  ASSERT_TRUE(first.loaded()) << first.messages();
  ASSERT_TRUE(second.loaded()) << second.messages();
  EXPECT_EQ(first.data(), second.data());
  EXPECT_EQ(second.analyse("haustuer"), "hAUstUer N");

  const std::filesystem::path lexicon = dir.file("m/morphlex.lex");
  std::filesystem::last_write_time(lexicon, std::filesystem::last_write_time(lexicon) + std::chrono::seconds(5));
  MorEngine third(dir.file("m"));
  ASSERT_TRUE(third.loaded()) << third.messages();
  EXPECT_NE(third.data(), first.data());
  EXPECT_EQ(first.analyse("haustuer"), "hAUstUer N");
}

}  // namespace
