// Numbered-list normaliser.
#include "LEXTOOLS/normlist.h"

#include <cstdio>

#include "PARTWALK/maildata.h"
#include "base/bounded.h"

namespace {

// For French only, the leading number of an item picks the entry one below it, so "3. Lait"
// becomes the third adverb and the rest of the item is dropped. Numbers outside 1 to 12, and texts
// without one, are copied unchanged.
const char* const kFrenchAdverbs[12] = {
    " Premi\xE8rement : ", " Deuxi\xE8meent : ",  " Troisi\xE8mement : ", " Quatri\xE8mement : ",
    " Cinqui\xE8mement : ", " Sixi\xE8mement : ",  " Septi\xE8mement : ",  " Huiti\xE8mement : ",
    " Neuvi\xE8mement : ",  " Dixi\xE8mement : ",  " Onzi\xE8mement : ",   " Douzi\xE8mement : ",
};

}  // namespace

void CNormlist::normlist_run(const char* text, int language, char* result, size_t size) {
  int number = 0;
  if (mail_row(language) == kMailFrench && std::sscanf(text, " %d", &number) == 1 && number >= 1 && number <= 12) {
    kvx::bounded_copy(result, size, kFrenchAdverbs[number - 1]);
  } else {
    kvx::bounded_copy(result, size, text);
  }
}
