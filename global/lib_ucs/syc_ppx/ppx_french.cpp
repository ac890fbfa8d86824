// French rules of the pre-processing runtime: trailing commas and full
// stops of words sent, and the words that end a phrase before an
// exception.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

// Abbreviations that keep their full stop, sorted by bytes (Windows-1252).
constexpr const char* kAbbreviations[] = {
    "Arr",  "Art",  "Av",   "Bat",  "Boul", "Chap", "Col",  "Div",    "D\xe9p", "Ed",  "Edit", "Etc",
    "Ex",   "Fig",  "Mat",  "Max",  "Min",  "Mo",   "No",   "Prof",   "Sept",   "Vol", "amp",  "arr",
    "art",  "atm",  "av",   "bat",  "boul", "cal",  "cap",  "chap",   "cit",    "col", "cont", "cos",
    "cour", "dag",  "dal",  "dam",  "diam", "div",  "d\xe9p", "env",  "ep",     "etc", "ex",   "fig",
    "ha",   "ibid", "id",   "lat",  "loc",  "log",  "long", "ma",     "mat",    "max", "min",  "mo",
    "no",   "op",   "prof", "sec",  "sem",  "sept", "sin",  "tang",   "var",    "viz", "vol",  "\xc9" "dit",
};

bool byte_less(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

bool is_abbreviation(const char* word) {
  return std::binary_search(std::begin(kAbbreviations), std::end(kAbbreviations), word, byte_less);
}

}  // namespace

const char* const* ppx_french_abbreviations(int* count) {
  *count = static_cast<int>(std::size(kAbbreviations));
  return kAbbreviations;
}

void ppx_trim_word_stops(char* word) {
  size_t len = std::strlen(word);
  if (len < 2) return;
  int commas = 0;
  int stops = 0;
  while (len > 1 && word[len - 1] == ',') {
    --len;
    ++commas;
  }
  while (len > 1 && word[len - 1] == '.') {
    --len;
    ++stops;
  }
  word[len] = '\0';
  if (stops > 0 && is_abbreviation(word)) {
    word[len++] = '.';
    if (commas > 0) word[len++] = ',';
    word[len] = '\0';
  }
}

int ppx_ends_phrase(const char* word) {
  if (std::strpbrk(word, ",;:") != nullptr) return 1;
  const char* dot = std::strchr(word, '.');
  if (dot == nullptr) return 0;
  // "M." of a word that begins with M (as in "M. Dupont") is no phrase end.
  const bool m_title = dot > word && dot[-1] == 'M' && (dot - 1 == word || dot[-2] == ' ');
  return m_title ? 0 : 1;
}
