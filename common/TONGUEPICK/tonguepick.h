// Language recognition: the mail language of a text, by counting its words
// in the lexicon of every candidate language.
#pragma once

#include <istream>

#include "PARTWALK/maildata.h"

class CTonguepick {
 public:
  // Longest word looked up; longer words are cut.
  static constexpr int kWordMax = 100;

  // The recognised mail language of the text read from in, or 0 when no
  // language leads. Bit n of candidates admits language n.
  int StreamTonguepick(lexList* lexicons, std::istream& in, unsigned long candidates);
  // Adds one word to the scores (nine counters; 0 counts unknown words).
  void tonguepick_word(unsigned char* word, lexList* lexicons, int scores[9], unsigned long candidates);
  // Fills ranking[1..8] with the languages by falling score (ranking[0] = 0).
  void sort_lang(const int scores[9], int ranking[9]);
};
