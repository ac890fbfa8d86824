// Word normaliser: a word replaced by its abbreviation expansion or its
// exception text.
#pragma once

#include <ostream>

#include "PARTWALK/mailservices.h"

class CNormword {
 public:
  // Pastes the abbreviation text of word, else its exception text, else the
  // word itself; the list arrays have nine lists indexed by mail language.
  void TraiterMot(const char* word, int language, s2tList* abbreviations[9], s2tList* exceptions[9], int* count,
                  std::ostream& out);
};
