// Per-language data of the mail library as loaded from its data files.
#pragma once

#include <cstdint>

#include "PARTWALK/mailservices.h"

// Mail language numbers: the index of every per-language table of the
// library, which has nine rows in this order.
enum MailLanguage : int {
  kMailNoLanguage = 0,
  kMailEnglish = 1,
  kMailFrench = 2,
  kMailSpanish = 3,
  kMailGerman = 4,
  kMailBrazilian = 5,
  kMailItalian = 6,
  kMailPolish = 7,
  kMailDutch = 8,
};
inline constexpr int kMailLanguageRows = 9;

// The row of a per-language table for a language number: numbers outside
// 0 to 8 read the language-less row 0.
inline int mail_row(int language) { return language >= 0 && language < kMailLanguageRows ? language : 0; }

// One node per loaded lexicon: the language, its words, the next node.
struct lexList {
  int32_t language;
  wordList* words;
  lexList* next;
};

// The separator description: the characters that make up separator lines
// and how many of them in a row mark one (0: never suppress).
struct Pattern {
  char charlist[50];
  signed char number;
};
