// Loading and releasing the mail library's per-language data.
#pragma once

#include "PARTWALK/maildata.h"
#include "PARTWALK/mailinfo.h"

// Status kinds of the data files that did not load (combined with the
// language by MakeStatus).
inline constexpr int kStatusLexicon = 0x10000;
inline constexpr int kStatusAbbreviation = 0x20000;
inline constexpr int kStatusException = 0x40000;
inline constexpr int kStatusExtension = 0x80000;
inline constexpr int kStatusSmiley = 0x4000;
inline constexpr int kStatusSeparator = 0x2000;
inline constexpr int kStatusAddressWord = 0x8000;

class CStockupi {
 public:
  // Loads every configured data file of info into the heads given. The list
  // arrays have nine heads indexed by mail language number, all empty on
  // entry. Returns 0 when every configured file opened, else the OR of
  // MakeStatus(kind, index) over the files that did not.
  int stockupinit(CMailInfo* info, lexList** lexicons, s2tList** smileys, s2tList* abbreviations[9],
                  s2tList* exceptions[9], s2tList* extensions[9], s2tList** addressWords, Pattern* separators,
                  unsigned char* readOptions);
};

class CStockupc {
 public:
  // Frees everything stockupinit loaded; the array heads are left empty.
  void stockupclose(lexList* lexicons, s2tList* smileys, s2tList* abbreviations[9], s2tList* exceptions[9],
                    s2tList* extensions[9], s2tList* addressWords);
};
