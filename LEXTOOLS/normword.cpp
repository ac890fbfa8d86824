// Word normaliser.
#include "LEXTOOLS/normword.h"

#include "LEXTOOLS/s2tlookup.h"
#include "PARTWALK/maildata.h"

// Looks the word up in the language's abbreviations first and in its exceptions only on a miss, so
// an abbreviation wins when both list it.
void CNormword::TraiterMot(const char* word, int language, s2tList* abbreviations[9], s2tList* exceptions[9],
                           int* count, std::ostream& out) {
  const int row = mail_row(language);
  const char* text = s2t_lookup(abbreviations[row], word);
  if (text == nullptr) text = s2t_lookup(exceptions[row], word);
  CTools().Paste(out, text != nullptr ? text : word, count);
}
