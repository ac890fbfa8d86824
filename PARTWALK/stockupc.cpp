// Releasing the mail library's per-language data.
#include "PARTWALK/stockup.h"

// Releases the lexicon chain first, then the pair lists; the three lists passed by value leave the
// caller's own pointers unchanged.
void CStockupc::stockupclose(lexList* lexicons, s2tList* smileys, s2tList* abbreviations[9],
                             s2tList* exceptions[9], s2tList* extensions[9], s2tList* addressWords) {
  CTools tools;
  while (lexicons != nullptr) {
    // Read before the delete, since the node's link is gone with it.
    lexList* next = lexicons->next;
    tools.del_word_list(lexicons->words);
    delete lexicons;
    lexicons = next;
  }
  // Row 0 is skipped because stockupinit fills rows from 1 up.
  for (int lang = 1; lang < kMailLanguageRows; ++lang) {
    for (s2tList** lists : {abbreviations, exceptions, extensions}) {
      if (lists[lang] != nullptr) tools.del_s2t_list(lists[lang]);
      lists[lang] = nullptr;
    }
  }
  tools.del_s2t_list(smileys);
  tools.del_s2t_list(addressWords);
}
