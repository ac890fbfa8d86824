// The gender of a noun from the grammatical lexicon: the word, lower-cased,
// is looked up as it stands and then as the singulars its plural endings
// may come from.
#include "cariotta/preproc/bppb_genders.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_case.h"

namespace {

// A plural ending and the singular ending it comes from (ISO 8859-1).
struct Plural {
  const char* plural;
  const char* singular;
};

// Tried in order after the word itself; the first singular the lexicon
// holds gives the gender (flores: flor; partes: part, then parte).
constexpr Plural kPlurals[] = {
    {"\xF5" "es", "\xE3" "o"},  // estações: estação
    {"\xE3" "es", "\xE3" "o"},  // pães: pão
    {"\xE3" "os", "\xE3" "o"},  // irmãos: irmão
    {"ais", "al"},              // canais: canal
    {"\xE9" "is", "el"},        // papéis: papel
    {"\xF3" "is", "ol"},        // faróis: farol
    {"uis", "ul"},              // azuis: azul
    {"is", "il"},               // funis: funil
    {"ns", "m"},                // nuvens: nuvem
    {"eses", "\xEA" "s"},       // meses: mês
    {"es", ""},                 // flores: flor
    {"s", ""},                  // dias: dia
};

int lookup(const std::string& word) {
  const BppbNounGender* begin = bppb_noun_genders;
  const BppbNounGender* end = bppb_noun_genders + bppb_noun_gender_count;
  const BppbNounGender* found = std::lower_bound(
      begin, end, word, [](const BppbNounGender& entry, const std::string& w) { return std::strcmp(entry.word, w.c_str()) < 0; });
  return found != end && word == found->word ? found->feminine : -1;
}

bool ends_with(const std::string& word, const char* end) {
  const size_t n = std::strlen(end);
  return word.size() > n && word.compare(word.size() - n, n, end) == 0;
}

}  // namespace

int bppb_lexicon_gender(const char* text) {
  std::string word(text);
  ucs_lower_latin1(word.data());
  if (const int gender = lookup(word); gender >= 0) return gender;
  for (const Plural& p : kPlurals) {
    if (!ends_with(word, p.plural)) continue;
    const int gender = lookup(word.substr(0, word.size() - std::strlen(p.plural)) + p.singular);
    if (gender >= 0) return gender;
  }
  return -1;
}
