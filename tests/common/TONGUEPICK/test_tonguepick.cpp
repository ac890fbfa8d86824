// Language recognition over tiny lexicons.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "common/TONGUEPICK/tonguepick.h"

namespace {

// Lexicons built for a test, listed from the highest language down as the
// loader lists them.
class Lexicons {
 public:
  // Builds the list by putting each new node in front of the previous ones, so the languages must
  // be given in ascending order: 2, 6, 7 becomes 7, 6, 2.
  Lexicons(std::initializer_list<std::pair<int, std::initializer_list<const char*>>> languages) {
    for (const auto& [language, words] : languages) {
      auto* node = new lexList{language, nullptr, m_head};
      for (const char* w : words) {
        // add_word takes a pointer to writable bytes, so the literal is first copied into a
        // string.
        std::string word = w;
        CTools().add_word(reinterpret_cast<unsigned char*>(word.data()), &node->words);
      }
      m_head = node;
    }
  }
  ~Lexicons() {
    while (m_head != nullptr) {
      // The successor has to be read before the node is deleted.
      lexList* next = m_head->next;
      CTools().del_word_list(m_head->words);
      delete m_head;
      m_head = next;
    }
  }
  lexList* get() const { return m_head; }

 private:
  lexList* m_head = nullptr;
};

// Every word is followed by a space, the last one too, so that results can be joined without words
// running together.
std::string repeat(const std::string& word, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += word + " ";
  return out;
}

const std::string kLong(100, 'x');

// Bit n of the mask admits language n, and an expected language of 0 means that none was picked.
struct PickCase {
  const char* what;
  std::string text;
  unsigned long mask;
  int language;
};

class Tonguepick : public ::testing::TestWithParam<PickCase> {};

TEST_P(Tonguepick, Picks) {
  // Language 7 has no words at all; its empty lexicon heads the list and must do no harm to the
  // others.
  const Lexicons lexicons{{2, {"le", "la", "et", kLong.c_str()}}, {6, {"il", "della", "ciao"}}, {7, {}}};
  std::istringstream in(GetParam().text);
  EXPECT_EQ(CTonguepick().StreamTonguepick(lexicons.get(), in, GetParam().mask), GetParam().language)
      << GetParam().what;
}

// The counts are chosen so that a missing early stop changes the answer. After 16 French words, 40
// Italian ones would win if reading went on. At 12:1 reading stops with French ahead; at 11:1 it
// continues and Italian ends at 21 to 11. The last text is given its length, 14, because a plain
// literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, Tonguepick,
    ::testing::Values(PickCase{"empty", "", ~0UL, 0}, PickCase{"digits", "12 345\n6", ~0UL, 0},
                      PickCase{"French", "Le chat et la souris", ~0UL, 2},
                      PickCase{"stops after the 16th French word", repeat("le", 16) + repeat("ciao", 40), ~0UL, 2},
                      PickCase{"12:1 stops", "il " + repeat("la", 12) + repeat("della", 20), ~0UL, 2},
                      PickCase{"11:1 goes on", "il " + repeat("la", 11) + repeat("della", 20), ~0UL, 6},
                      PickCase{"tie", "le il", ~0UL, 0},
                      PickCase{"masked language", repeat("le", 5) + "ciao", ~0UL & ~(1UL << 2), 6},
                      PickCase{"masked out entirely", repeat("le", 5), 1UL << 6, 0},
                      PickCase{"trailing comma and full stop", "le, la.", ~0UL, 2},
                      PickCase{"exclamation mark stays", "le! la! il", ~0UL, 6},
                      PickCase{"long word cut to 100", kLong + "yyyy", ~0UL, 2},
                      PickCase{"NUL and line feeds", std::string("le\0la\nil\nil\nil", 14), ~0UL, 6}));

TEST(TonguepickRanking, LowestLanguageFirstAmongEqualBest) {
  // Indices 3, 4 and 8 tie at 5 behind index 0. Only the lowest of them has a fixed place; the
  // order of 4 and 8 is left open, so those two are checked through their scores. The ranking
  // holds indices, not scores.
  const int scores[9] = {9, 0, 3, 5, 5, 0, 1, 0, 5};
  int ranking[9];
  CTonguepick().sort_lang(scores, ranking);
  EXPECT_EQ(ranking[0], 0);
  EXPECT_EQ(ranking[1], 3);
  EXPECT_EQ(scores[ranking[2]], 5);
  EXPECT_EQ(scores[ranking[3]], 5);
  EXPECT_EQ(ranking[4], 2);
}

}  // namespace
