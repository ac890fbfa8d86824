// bfon on engine instances of the bench registry: the edge cases of its
// conversion byte for byte (stress, syllables, the joins between words,
// punctuation, a given transcription), the items between the words, bad
// records, long phrases and interrupts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cariotta/common/brz_script.h"

namespace {

using namespace brz_test;
using kvx::test::Script;

// Runs scripts of word records, pauses and phrase marks through a chain that holds bfon alone and
// checks what comes out, field by field or in outline. All tests but the one on interrupts go
// through run, which picks the voice, closes the script with a flush and returns the items and the
// log. Those tests assert that the chain started before they read the items, so a failed start
// shows its log. The two voices differ in language: br1 has its words converted, es1 gets them
// back as they were.
constexpr const char* kVoices =
    "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

kvx::test::ChainSetup chain(const std::string& voice = "br1") {
  return {.modules = "bfon", .voice = voice, .voices = kVoices};
}

// The script is taken by value because the flush that ends its last phrase is appended here, so
// callers need not add one.
kvx::test::ChainRun run(Script script, const std::string& voice = "br1") {
  script.push_back(kvx::test::Flush());
  return kvx::test::RunChain(chain(voice), script);
}

// The words of a phrase as bgra sends them (class 1 unless given).
Script phrase(const std::vector<std::string>& words) {
  Script script;
  for (const std::string& w : words) script.push_back(record(w, "", 0, 1));
  return script;
}

TEST(BfonModule, EdgeCasesByteForByte) {
  struct Case {
    std::vector<std::string> phrase;
    std::vector<Brz> expected;
  };
  // The last two fields are stress and class. The stress matches the number of syllables after the
  // marked one: casa, 'AA - zz aa, has one after it and gives 1, while saia is a single syllable
  // and gives 0. Words without a mark, such as bem, give 3.
  const Case cases[] = {
      {{"casa"}, {{"casa", "kk 'AA zz aa", "kk 'AA - zz aa", 1, 1}}},
      {{"cama"}, {{"cama", "kk 'a~ mm aa", "kk 'a~ - mm aa", 1, 1}}},
      {{"bem"}, {{"bem", "bb e~", "bb e~", 3, 1}}},
      // The vowel before ii in hiatus before the last vowel is stressed.
      {{"saia"}, {{"saia", "ss 'AA ii aa", "ss 'AA ii aa", 0, 1}}},
      {{"cidade"}, {{"cidade", "ss ii dd 'AA dZ ii", "ss ii - dd 'AA - dZ ii", 1, 1}}},
      {{"cidades"}, {{"cidades", "ss ii dd 'AA dZ ii ss", "ss ii - dd 'AA - dZ ii ss", 1, 1}}},
      {{"noite"}, {{"noite", "nn 'oo ii tS ii", "nn 'oo ii - tS ii", 1, 1}}},
      {{"gentes"}, {{"gentes", "ZZ 'e~ tS ii ss", "ZZ 'e~ - tS ii ss", 1, 1}}},
      // One vowel and no stressed token: no mark, stress undetermined.
      {{"de"}, {{"de", "dZ ii", "dZ ii", 3, 1}}},
      // A final ss before a vowel becomes zz, a final rr r^.
      {{"mas", "ainda"},
       {{"mas", "mm aa zz", "mm aa zz", 3, 1}, {"ainda", "aa 'i~ dd aa", "aa - 'i~ - dd aa", 1, 1}}},
      {{"mar", "azul"},
       {{"mar", "mm 'AA r^", "mm 'AA r^", 0, 1}, {"azul", "aa zz 'UU uu", "aa - zz 'UU uu", 0, 1}}},
  };
  for (const Case& c : cases) {
    const auto result = run(phrase(c.phrase));
    ASSERT_TRUE(result.started) << result.log;
    EXPECT_EQ(records(result.items), c.expected) << c.phrase[0];
  }
}

TEST(BfonModule, APunctuationWordHasNoPhonemes) {
  const auto result = run({record("casa", "", 0, 1), record(",", "", 0, 11)});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<Brz> out = records(result.items);
  ASSERT_EQ(out.size(), 2u);
  // The record still comes out in its place, with class 11 kept and the stress at 0 rather than
  // the 3 of an unmarked word.
  EXPECT_EQ(out[1], (Brz{",", "", "", 0, 11}));
}

TEST(BfonModule, AGivenTranscriptionKeepsItsRecord) {
  // Spacing and separators are made uniform: kk'aa-zzaa becomes kk 'aa - zz aa, and the dot in mm'
  // aa. rr also becomes a syllable break. The stress is worked out from the mark, so the 2 given
  // for mar becomes 1. A class of 0 comes out as 13, while 5 is kept.
  const auto result = run({record("casa", "kk'aa-zzaa", 0, 0), record("mar", "mm' aa. rr", 2, 5)});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(records(result.items), (std::vector<Brz>{{"casa", "kk 'aa zz aa", "kk 'aa - zz aa", 1, 13},
                                                     {"mar", "mm 'aa rr", "mm 'aa - rr", 1, 5}}));
}

TEST(BfonModule, KeptItemsStayBetweenTheirWords) {
  const auto result = run({record("casa", "", 0, 1), value(SYC_SIL, 100), record("azul", "kk'aa", 0, 0),
                           record("mar", "", 0, 1), value(SYC_SGM, SYC_SGM_PHR << 16 | 1), record("de", "", 0, 8)});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(outline(result.items), (std::vector<std::string>{"casa", "SYC_SIL", "azul", "mar", "SYC_SGM", "de"}));
}

TEST(BfonModule, OtherVoicesPassEverythingUnchanged) {
  const auto result = run({record("casa", "", 0, 1), value(SYC_SIL, 100)}, "es1");
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(records(result.items), (std::vector<Brz>{{"casa", "", "", 0, 1}}));
}

TEST(BfonModule, BadRecordsAreDropped) {
  // This record has the right length but no NUL in any text field, so it fails on content where
  // the 400-byte one fails on size.
  std::string no_nul(BRZ_RECORD_SIZE, 'x');
  const auto result = run({record("casa", "", 0, 1, 400), {SYC_BRZ_HLP, 0, no_nul}, record("mar", "", 0, 1)});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(outline(result.items), (std::vector<std::string>{"mar"}));
  EXPECT_NE(result.log.find("malformed SYC_BRZ_HLP record of 400 bytes"), std::string::npos) << result.log;
  EXPECT_NE(result.log.find("malformed SYC_BRZ_HLP record of 657 bytes"), std::string::npos) << result.log;
}

TEST(BfonModule, ATruncatedWordIsReportedAndTheRestConverted) {
  std::string long_word;
  for (int i = 0; i < 50; ++i) long_word += "\u00e0";  // each gives 'aa AA
  const auto result = run({record(long_word, "", 0, 1), record("casa", "", 0, 1)});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<Brz> out = records(result.items);
  ASSERT_EQ(out.size(), 2u);
  // Each letter takes 7 characters with its trailing space. Thirty-five need 35 * 7 - 1 = 244, and
  // a thirty-sixth would need 251, over the limit of 250.
  EXPECT_EQ(out[0].xsc.size(), 35u * 7 - 1);
  EXPECT_EQ(out[1].xsc, "kk 'AA zz aa");
  EXPECT_NE(result.log.find("Transcription truncated."), std::string::npos) << result.log;
}

// A feeder writes at most 1799 items a turn (the ring between two tasks):
// 1700 words take 1700 positions (and are converted 400 at a time), 1300
// pauses 1300 kept items.
TEST(BfonModule, LongPhrasesAreConvertedInPartsAndNothingIsLost) {
  Script words;
  // Each mas stands at an even index with ainda after it, so its final ss must turn into zz all
  // 850 times, whichever part of the phrase it falls in.
  for (int i = 0; i < 1700; ++i) words.push_back(record(i % 2 == 0 ? "mas" : "ainda", "", 0, 1));
  auto result = run(words);
  ASSERT_TRUE(result.started) << result.log;
  std::vector<Brz> out = records(result.items);
  ASSERT_EQ(out.size(), 1700u);
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i].xsc, "mm aa zz") << i;
  Script pauses;
  for (int i = 0; i < 1300; ++i) {
    pauses.push_back(value(SYC_SIL, i));
    // Words go in after pauses 0, 100 and so on to 1200, which makes the 13 records expected
    // below.
    if (i % 100 == 0) pauses.push_back(record("casa", "", 0, 1));
  }
  result = run(pauses);
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(records(result.items).size(), 13u);
  const std::vector<std::string> sil = kvx::test::Named(result.items, "SYC_SIL");
  ASSERT_EQ(sil.size(), 1300u);
  EXPECT_EQ(sil[1299], "SYC_SIL 1299 ms");
}

TEST(BfonModule, InterruptsDropThePhraseAndTellTheVoice) {
  // The chain is driven directly here, so Init has to succeed before the first interrupt is sent.
  kvx::test::ModuleChain bench(chain());
  ASSERT_TRUE(bench.Init()) << bench.Log();
  EXPECT_EQ(bench.Interrupt(0, SYC_INT_CLEAR, nullptr), 1);
  int32_t spanish = 1;
  EXPECT_EQ(bench.Interrupt(0, SYC_INT_RESET, &spanish), 0);
  EXPECT_EQ(bench.Interrupt(0, SYC_INT_PARAM, nullptr), 0);
}

}  // namespace
