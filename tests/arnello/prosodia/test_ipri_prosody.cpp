// The stress code of a word and its phoneme records: the worked examples
// of the prosody byte for byte, the code's positions and contexts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "arnello/prosodia/syll_prosody.h"

namespace {

struct CodeCase {
  const char* syllabified;
  const char* tag;
  const char* next_tag;  // null: nothing follows
  const char* code;
};

TEST(IpriProsody, WordCode) {
  const CodeCase cases[] = {
      {"p 'a . d r e ", "CN", ".", "203"},
      {"k 'a . z a ", "CN", "FC", "201"},
      {"p a . p 'a ", "CN", "?", "104"},
      {"p 'i t . ts a ", "CN", "CN", "220"},  // a geminate closes the stressed syllable
      {"'a l . t r o ", "FA", "CN", "210"},   // a consonant closes it
      {"a . m o . r e ", "CN", "FA", "001"},  // no stress mark
      {"k 'a . z a ", "CW", "CN", "200"},     // two content words in a row
      {"k 'a . z a ", "CW", "C", "200"},
      {"k 'a . z a ", "C", "FS", "201"},
      {"k 'a . z a ", nullptr, "FS", "200"},  // no tag: not a content word
      {"k 'a . z a ", "CN", ",", "202"},
      {"k 'a . z a ", "CN", "\"", "202"},
      {"k 'a . z a ", "CN", ";", "203"},
      {"k 'a . z a ", "CN", "", "203"},
      {"k 'a . z a ", "CN", nullptr, "203"},
      {"'a b t ", "CN", "CN", "110"},
      {"'", "CN", "CN", "100"},  // a mark at the very end looks no further
  };
  for (const CodeCase& c : cases) {
    char code[4] = "xxx";
    EXPECT_EQ(syll_word_code(c.syllabified, c.tag, c.next_tag, code), code);
    EXPECT_STREQ(code, c.code) << c.syllabified << " " << (c.next_tag ? c.next_tag : "(none)");
  }
  char code[4] = "xxx";
  EXPECT_EQ(syll_word_code(nullptr, "CN", ".", code), nullptr);
  EXPECT_STREQ(code, "xxx");
}

// One phoneme record as its 12 bytes.
std::vector<uint8_t> record(char a, char b, int f0, int dur, int df0) {
  return {1, 0, static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(f0 & 0xFF),
          static_cast<uint8_t>(f0 >> 8), 0, 0, static_cast<uint8_t>(dur), static_cast<uint8_t>(df0 & 0xFF), 0, 0};
}

std::vector<std::vector<uint8_t>> walk(const char* code, const char* syllabified, int32_t* pitch, int32_t* target) {
  std::vector<std::vector<uint8_t>> records;
  syll_walk_phonemes(code, syllabified, pitch, target,
                     [&](const uint8_t* r) { records.emplace_back(r, r + SYLL_PHO_SIZE); });
  return records;
}

TEST(IpriProsody, PadreBeforeAFullStop) {
  int32_t pitch = 0, target = 0;
  const auto r = walk("203", "p 'a . d r e ", &pitch, &target);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], record('p', ' ', 0, 78, 0));
  EXPECT_EQ(r[1], record('a', ' ', 175, 170, -25));
  EXPECT_EQ(r[2], record('d', ' ', 150, 56, 0));
  EXPECT_EQ(r[3], record('r', ' ', 150, 38, 0));
  EXPECT_EQ(r[4], record('e', ' ', 150, 136, 0));
  EXPECT_EQ(pitch, 150);
  EXPECT_EQ(target, 150);
}

TEST(IpriProsody, KazaBeforeAConjunction) {
  int32_t pitch = 0, target = 0;
  const auto r = walk("201", "k 'a . z a ", &pitch, &target);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], record('k', ' ', 0, 80, 0));
  EXPECT_EQ(r[1], record('a', ' ', 195, 170, 20));
  EXPECT_EQ(r[2], record('z', ' ', 215, 68, 0));
  EXPECT_EQ(r[3], record('a', ' ', 215, 71, -20));
}

TEST(IpriProsody, PapaBeforeAQuestionMark) {
  int32_t pitch = 0, target = 0;
  const auto r = walk("104", "p a . p 'a ", &pitch, &target);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1], record('a', ' ', 175, 71, 0));
  // The unvoiced p between them: the stressed a starts at its table start.
  EXPECT_EQ(r[2], record('p', ' ', 0, 78, 0));
  EXPECT_EQ(r[3], record('a', ' ', 225, 170, 10));
}

TEST(IpriProsody, PizzaWithItsGeminate) {
  int32_t pitch = 0, target = 0;
  const auto r = walk("220", "p 'i t . ts a ", &pitch, &target);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[1], record('i', ' ', 195, 98, 15));
  EXPECT_EQ(r[2], record('t', ' ', 0, 75, 0));
  EXPECT_EQ(r[3], record('t', 's', 0, 111, 0));
  // After the unvoiced affricate the pitch left is the stressed target.
  EXPECT_EQ(r[4], record('a', ' ', 210, 71, -10));
}

// The carried pitch: the word starts where the last one left its target.
TEST(IpriProsody, PitchCarriesFromWordToWord) {
  int32_t pitch = 0, target = 0;
  walk("201", "k 'a . z a ", &pitch, &target);
  EXPECT_EQ(target, 195);
  const auto r = walk("203", "m 'a . r e ", &pitch, &target);
  EXPECT_EQ(r[0], record('m', ' ', 195, 65, 0));
  EXPECT_EQ(r[1], record('a', ' ', 195, 170, -45));
}

// Blanks and syllable marks make no item; the walk stops at the string's
// end even after a symbol outside the tables; Z alone makes none.
TEST(IpriProsody, OnlyPhonemesMakeItems) {
  int32_t pitch = 0, target = 0;
  EXPECT_TRUE(walk("000", " . . ", &pitch, &target).empty());
  EXPECT_EQ(walk("000", "a h Z x", &pitch, &target).size(), 1u);
  EXPECT_TRUE(walk("000", "", &pitch, &target).empty());
}

TEST(IpriProsody, Df0NarrowsToEightBits) {
  EXPECT_EQ(syll_narrow_df0(-25), -25);
  EXPECT_EQ(syll_narrow_df0(127), 127);
  EXPECT_EQ(syll_narrow_df0(200), -56);
}

}  // namespace
