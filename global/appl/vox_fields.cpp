// The name tables of the voice definition file: languages, text codings,
// country codes and prosody kinds.
#include <cstring>
#include <string>

#include "global/appl/vox.h"

namespace {

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Entries a row does not fill are null, which is why vox_language_code tests each pointer before
// comparing.
struct LanguageName {
  int language;
  const char* codes[2];      // exact two-letter codes
  const char* prefixes[4];   // leading characters of the long names
};

constexpr LanguageName kLanguages[] = {
    {SYC_LNG_FRENCH, {"fr", "FR"}, {"fran", "fren"}},
    {SYC_LNG_GERMAN, {"de", "DE"}, {"deut", "alle", "germ"}},
    {SYC_LNG_ITALIAN, {"it", "IT"}, {"ital"}},
    {SYC_LNG_ENGLISH, {"en", "EN"}, {"engl", "angl"}},
    {SYC_LNG_SPANISH, {"es", "ES"}, {"espa", "span"}},
    {SYC_LNG_DANISH, {"dn", "DN"}, {"dano", "dani"}},
    {SYC_LNG_RUSSIAN, {"ru", "RU"}, {"russ"}},
    {SYC_LNG_BRAZILIAN, {"br", "BR"}, {"bres", "braz", "bras"}},
    {SYC_LNG_POLISH, {"pl", "PL"}, {"polo"}},
    {SYC_LNG_ARABIC, {"ar", "AR"}, {"arab"}},
    {SYC_LNG_DUTCH, {"du", "DU"}, {"dutc"}},
    {SYC_LNG_UNKNOWN, {nullptr, nullptr}, {"unk", "UNK", "inco", "INCO"}},
};

struct NamedCode {
  const char* name;
  int code;
};

// These names are compared whole and in the listed spellings only. The entry for iso8859-15 has to
// stand here because iso_part_coding stops at part 14.
constexpr NamedCode kCodings[] = {
    {"TLX", 1},      {"tlx", 1},      {"IA5", 2},      {"ia5", 2},      {"IA5-M", 3},    {"ia5-m", 3},
    {"IA5-P", 4},    {"ia5-p", 4},    {"TLM", 5},      {"tlm", 5},      {"TTX", 6},      {"ttx", 6},
    {"iso8859-15", 7}, {"ISO8859-15", 7}, {"dos", 0},  {"DOS", 0},      {"cp1250", 26},  {"CP1250", 26},
    {"cpm1250", 26}, {"CPM1250", 26}, {"cp1251", 27},  {"CP1251", 27},  {"cpm1251", 27}, {"CPM1251", 27},
    {"ARABTEX", 23}, {"arabtex", 23}, {"QARABTEX", 24}, {"qarabtex", 24}, {"cp1256", 28}, {"CP1256", 28},
    {"cpm1256", 28}, {"CPM1256", 28}, {"cp866", 25},   {"CP866", 25},
};

constexpr NamedCode kCountries[] = {
    {"AUT", 40},  {"BEL", 56},  {"BRA", 76},  {"CAN", 124}, {"DNK", 208}, {"FRA", 250}, {"DEU", 280},
    {"IRL", 372}, {"ARA", 1},   {"VEN", 862}, {"ITA", 380}, {"DUT", 528}, {"PRT", 620}, {"ESP", 724},
    {"CHE", 756}, {"GBR", 826}, {"USA", 850}, {"RUS", 810}, {"POL", 616},
};

// Parts 1 to 14 map to the codings 8 to 21, so "iso8859-2" gives 2 + 7 = 9. The whole suffix must
// match, in all lower or all upper case.
int iso_part_coding(const char* suffix) {
  for (const char* prefix : {"iso8859-", "ISO8859-"}) {
    for (int part = 1; part <= 14; ++part) {
      if (std::strcmp(suffix, (std::string(prefix) + std::to_string(part)).c_str()) == 0) return part + 7;
    }
  }
  return SYC_VOX_CODING_NONE;
}

}  // namespace

// Only the text before the first dot, blank, backslash or line end counts, so "en.USA" is looked
// up as "en". Two-letter codes must match exactly while long names match by prefix: "french" is
// found through "fren", but "free" gives -1. A field such as "unknown" gives 0, so callers must
// tell 0 from the -1 of a failed lookup.
int vox_language_code(const char* field) {
  const std::string name(field, std::strcspn(field, ". \t\\\n\r"));
  for (const LanguageName& l : kLanguages) {
    for (const char* code : l.codes) {
      if (code != nullptr && name == code) return l.language;
    }
    for (const char* prefix : l.prefixes) {
      if (prefix != nullptr && starts_with(name.c_str(), prefix)) return l.language;
    }
  }
  return -1;
}

// Code 0 is a real result here ("dos"); a failed lookup gives SYC_VOX_CODING_NONE.
int vox_coding_code(const char* suffix, int language) {
  for (const NamedCode& c : kCodings) {
    if (std::strcmp(suffix, c.name) == 0) return c.code;
  }
  // A bare "iso" leaves the part open, so the language decides: Polish gets 9, the same code as
  // "iso8859-2", and Arabic gets 13, the same as "iso8859-6".
  if (std::strcmp(suffix, "iso") == 0 || std::strcmp(suffix, "ISO") == 0) {
    switch (language) {
      case SYC_LNG_RUSSIAN: return 27;
      case SYC_LNG_POLISH: return 9;
      case SYC_LNG_ARABIC: return 13;
      default: return 8;
    }
  }
  return iso_part_coding(suffix);
}

int vox_country_code(const char* code) {
  for (const NamedCode& c : kCountries) {
    if (std::strcmp(code, c.name) == 0) return c.code;
  }
  return 0;
}

// The numbers must agree with kCountries; English, for instance, gets the code of GBR and not that
// of USA. A language without a case gets 0, the value vox_country_code also returns for an unknown
// code.
int vox_default_country(int language) {
  switch (language) {
    case SYC_LNG_FRENCH: return 250;
    case SYC_LNG_GERMAN: return 280;
    case SYC_LNG_ITALIAN: return 380;
    case SYC_LNG_ENGLISH: return 826;
    case SYC_LNG_SPANISH: return 724;
    case SYC_LNG_RUSSIAN: return 810;
    case SYC_LNG_BRAZILIAN: return 76;
    case SYC_LNG_POLISH: return 616;
    case SYC_LNG_ARABIC: return 1;
    case SYC_LNG_DUTCH: return 528;
    default: return 0;
  }
}

// The lone dash is compared whole and shares kind 2 with "dia". The other names match as prefixes,
// so characters after them are ignored.
int vox_prosody_code(const char* field) {
  if (std::strcmp(field, "-") == 0) return 2;
  static constexpr NamedCode kProsodies[] = {
      {"mrpa", 7}, {"MRPA", 7}, {"hibr", 3}, {"HIBR", 3}, {"rede", 4}, {"REDE", 4}, {"regr", 5}, {"REGR", 5},
      {"conc", 6}, {"CONC", 6}, {"lu", 0},   {"LU", 0},   {"pub", 1},  {"PUB", 1},  {"dia", 2},  {"DIA", 2},
  };
  for (const NamedCode& p : kProsodies) {
    if (starts_with(field, p.name)) return p.code;
  }
  return -1;
}
