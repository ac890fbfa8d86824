// The set-up's seed of the Dutch word lexicon from FreeDict: IPA in the
// engine's phonemes, the rows it makes (a correction of the rules by one
// or two sounds, with the rules' syllables and stress; assimilations kept
// as the rules read them; the dictionary's own slips and the project's
// words left out) and a seed that never replaces the project's own rows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/dg2p_lexpack/freedict_seed.h"
#include "tools/dg2p_lexpack/lexpack.h"

namespace {

TEST(FreedictSeed, HeadwordsAndTheirTranscriptions) {
  const auto entries = freedict_entries(
      "00-database-info\nABC\xE2\x80\x90" "boek /\xCB\x8C" "a\xCB\x90" "b\xCB\x88" "e\xCB\x90 b\xCB\x88uk/\n"
      "ABC-book\nakker /\xC9\x91k\xC9\x99r/\nfield\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].word, "akker");
  EXPECT_EQ(entries[1].ipa, "\xC9\x91k\xC9\x99r");
}

TEST(FreedictSeed, IpaInTheEnginesPhonemes) {
  const struct {
    const char* ipa;
    const char* phonemes;
    bool marked;
  } cases[] = {
      {"\xC9\x91k\xC9\x99r", "Ak$r", false},                           // ɑkər
      {"br\xC9\x9Bi\xCB\x98n", "brJn", false},                         // brɛi˘n
      {"dr\xC9\x99\xCA\x8Fpn\xC3\xB8s", "drYpn\x94s", false},          // drəʏpnøs
      {"b\xC9\x91uw\xC9\x9Brk", "b@wErk", false},                      // bɑuwɛrk
      {"\xC9\xA3\xC9\x99" "dr\xCB\x88\xC9\x94" "xt", "G$drOHt", true},       // ɣədrˈɔxt
      {"b\xC9\xB5l\xC9\x99te", "b^l$te", false},                       // bɵləte
      {"a\xC9\xA4\xC2\xB0" "ir", "aGir", false},                       // aɤ°ir
      {"\xCA\x83\xC9\x91r\xCA\x92\xC9\x99", "SArZ$", false},           // ʃɑrʒə
  };
  for (const auto& c : cases) {
    std::string got;
    bool marked = true;
    ASSERT_TRUE(freedict_phonemes(c.ipa, &got, &marked)) << c.phonemes;
    EXPECT_EQ(got, c.phonemes);
    EXPECT_EQ(marked, c.marked) << c.phonemes;
  }
  std::string got;
  bool marked = false;
  EXPECT_FALSE(freedict_phonemes("a\xC3\xA7" "o", &got, &marked)) << "a symbol without a phoneme (\xC3\xA7)";
}

TEST(FreedictSeed, TheRowsItMakes) {
  const std::set<std::string> left_out = {"akker"};
  const struct {
    const char* word;
    const char* ipa;
    const char* rules;
    SeedVerdict verdict;
    const char* row;
  } cases[] = {
      // a schwa the rules missed, with their syllables and stress
      {"aalsvel", "alsf\xC9\x9Bl", "'als-f$l # ", SeedVerdict::kRow, "aalsvel | 'als-fEl | L"},
      // the stress leaves a syllable that became a schwa
      {"gezel", "\xC9\xA3\xC9\x99z\xC9\x9Bl", "'Ge-zEl # ", SeedVerdict::kDoubtful, ""},
      {"dobberen", "d\xC9\x94" "b\xC9\x99r\xC9\x99n", "dO-'be-r$n # ", SeedVerdict::kRow, "dobberen | 'dO-b$-r$n | L"},
      // an assimilation the dictionary writes keeps the rules' sound
      {"aardgas", "artx\xC9\x91s", "'art-GAs # ", SeedVerdict::kSame, ""},
      // the unmarked i stands for the I of pit too
      {"bitter", "bit\xC9\x99r", "'bI-t$r # ", SeedVerdict::kSame, ""},
      // the dictionary's own slips: ij as i, -lijk as -lik
      {"aandrijven", "\xCB\x88" "a\xCB\x90ndr\xCB\x8C\xC9\xAAv\xC9\x99n", "'an-drJ-v$n # ", SeedVerdict::kDoubtful, ""},
      {"aanhankelijk", "\xCB\x88" "a\xCB\x90nh\xC9\x91\xC5\x8Bk\xC9\x99l\xC9\xAAk", "'an-hAN-k$-l$k # ", SeedVerdict::kDoubtful, ""},
      // another number of sounds, a word the project holds, no plain word
      {"aardig", "ard\xC9\x99x\xC9\x99", "'ar-d$H # ", SeedVerdict::kLength, ""},
      {"akker", "\xC9\x91k\xC9\x99r", "'A-k$r # ", SeedVerdict::kKnown, ""},
      {"de stad", "d\xC9\x99st\xC9\x91t", "", SeedVerdict::kNotAWord, ""},
  };
  for (const auto& c : cases) {
    std::string row;
    EXPECT_EQ(freedict_row({c.word, c.ipa}, c.rules, left_out, &row), c.verdict) << c.word;
    EXPECT_EQ(row, c.row) << c.word;
  }
}

TEST(FreedictSeed, ASeedNeverReplacesTheProjectsOwnRows) {
  LexSources own;
  std::string error;
  ASSERT_TRUE(lexpack_read_exceptions("[30 phonemes]\nopent | 'o-p$nt\n", "e", &own, &error)) << error;
  ASSERT_TRUE(lexpack_read_words("huis | 'hYs | L\n", "w", &own, &error)) << error;
  LexSources seed;
  ASSERT_TRUE(lexpack_read_words("huis | 'hus | L\nopent | 'o-pEnt | L\nboom | 'bom | L\n", "s", &seed, &error)) << error;
  EXPECT_EQ(lexpack_add_seed(seed, &own), 1u);
  ASSERT_EQ(own.w3.size(), 2u);
  EXPECT_EQ(std::string(own.w3[0].entry.begin(), own.w3[0].entry.end()), "'hYs!L") << "the project's own row stays";
  EXPECT_EQ(std::string(own.w3[1].word.begin(), own.w3[1].word.end()), "boom");
}

}  // namespace
