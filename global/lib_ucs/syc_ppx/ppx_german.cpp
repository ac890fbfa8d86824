// German letter classes and the capital rule of the record sender.
#include <cstring>

#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_search.h"

// Classifies and lowers single letters by wrapping each in a two-byte string for the string
// routines. NUL belongs to neither class, so ppx_lower_capital rejects an empty word before
// reading past its end.
bool gppg_is_upper(char c) {
  const char text[2] = {c, '\0'};
  return c != '\0' && ucs_all_upper(text, ucs_charsets[UCS_UPPER]);
}

bool gppg_is_lower(char c) {
  const char text[2] = {c, '\0'};
  return c != '\0' && ucs_all_lower(text, ucs_charsets[UCS_LOWER]);
}

char gppg_lower_char(char c) {
  char text[2] = {c, '\0'};
  ucs_lower_latin1(text);
  return text[0];
}

bool ppx_lower_capital(char* word) {
  if (!gppg_is_upper(word[0])) return false;
  // One lone capital passes, since the loop has nothing to check; a second capital leaves the word
  // untouched.
  for (const char* p = word + 1; *p != '\0'; ++p) {
    if (!gppg_is_lower(*p)) return false;
  }
  word[0] = gppg_lower_char(word[0]);
  return true;
}
