// The syllable scanner through syll_run: the worked examples byte for
// byte, the vowel pairs, geminates, affricates, characters outside the
// alphabet, the capacity.
#include <gtest/gtest.h>

#include <string>

#include "arnello/prosodia/syll_prosody.h"

namespace {

struct Case {
  const char* in;
  const char* out;
};

constexpr Case kCases[] = {
    {"p'adre", "p 'a . d r e "},
    {"'ankora", "'a n . k o . r a "},
    {"pa'ese", "p a . 'e . s e "},
    {"pj'ano", "p j 'a . n o "},
    {"'akkwa", "'a k . k w a "},
    {"'ottobre", "'o t . t o . b r e "},
    {"ist'ituto", "i . s t 'i . t u . t o "},
    {"'aria", "'a . r i . a "},
    {"m'ai", "m 'a i "},
    {"p'aura", "p 'a u . r a "},
    {"b'uio", "b 'u . i . o "},
    {"aiu'ola", "a i . u . 'o . l a "},
    {"p'ittsa", "p 'i t . ts a "},
    {"k'asse", "k 'a s . s e "},
    {"'astro", "'a . s t r o "},
    {"'altro", "'a l . t r o "},
    {"'ampjo", "'a m . p j o "},
    {"kaps'ula", "k a p . s 'u . l a "},
    {"'atlante", "'a . t l a n . t e "},
    {"'abt", "'a b t "},
    // Vowels alone and in pairs.
    {"'e", "'e "},
    {"'ai", "'a i "},
    {"'ia", "'i . a "},
    // Geminates part between their halves.
    {"'anno", "'a n . n o "},
    {"ann'o", "a n . n 'o "},
    // An affricate closes a syllable before a consonant, opens one before a vowel.
    {"'atSka", "'a tS . k a "},
    {"'atSa", "'a . tS a "},
    {"pits'eria", "p i . ts 'e . r i . a "},
    // No boundary next to a character outside the alphabet.
    {"aha", "a h a "},
    // A stress mark before a consonant counts as a vowel.
    {"'tSerki", "'. tS e r . k i "},
    {"", ""},
};

TEST(IpriSyll, Examples) {
  for (const Case& c : kCases) {
    char out[1024];
    char* end = syll_run(nullptr, c.in, out, nullptr, 1023);
    EXPECT_EQ(std::string(out), c.out) << c.in;
    EXPECT_EQ(end, out + std::string(c.out).size()) << c.in;
  }
}

// The output never passes the capacity; a write that does not fit stops
// the scan with what came before it.
TEST(IpriSyll, Capacity) {
  char out[1024];
  for (int capacity = 0; capacity <= 14; ++capacity) {
    char* end = syll_run(nullptr, "p'ittsa", out, nullptr, capacity);
    const std::string written = out;
    EXPECT_LE(static_cast<int>(written.size()), capacity);
    EXPECT_EQ(std::string("p 'i t . ts a ").substr(0, written.size()), written) << capacity;
    EXPECT_EQ(end, out + written.size());
  }
  // "i t " (rule of a vowel and t before a consonant) does not fit in 6.
  syll_run(nullptr, "p'ittsa", out, nullptr, 6);
  EXPECT_STREQ(out, "p '");
}

}  // namespace
