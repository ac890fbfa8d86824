// The French word readers: the word appender, the word reader, the
// abbreviation reader and the spelling test.
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_search.h"
#include "seilune/fppf/fppf_readers.h"
#include "seilune/fppf/fppf_tables.h"
#include "seilune/fppf/fppf_texts.h"

namespace {

// How the word appender writes one Windows-1252 character (null: as it is).
const char* folded(unsigned char c) {
  switch (c) {
    case 0xC8: return "\xE8";  // È
    case 0xC9: return "\xE9";  // É
    case 0xCA: return "\xEA";  // Ê
    case 0xCB: return "\xEB";  // Ë
    case 0xCE: return "\xEE";  // Î
    case 0xCF: return "\xEF";  // Ï
    case 0xD1: return "\xF1";  // Ñ
    case 0xD4: return "\xF4";  // Ô
    case 0xC0: return "\xE0";  // À
    case 0xC2: return "\xE2";  // Â
    case 0xC4: return "\xE4";  // Ä
    case 0xC7: return "\xE7";  // Ç
    case 0xD6: return "\xF6";  // Ö
    case 0xD9: return "\xF9";  // Ù
    case 0xDB: return "\xFB";  // Û
    case 0xDC: return "\xFC";  // Ü
    case 0xC1: case 0xC3: case 0xC5: case 0xE1: case 0xE3: case 0xE5: return "a";
    case 0xC6: case 0xE6: return "\xE9";
    case 0xCC: case 0xCD: case 0xEC: case 0xED: return "i";
    case 0xD2: case 0xD3: case 0xD5: case 0xD8: case 0xF2: case 0xF3: case 0xF5: case 0xF8: return "o";
    case 0xDA: case 0xFA: return "u";
    case 0xDD: case 0xFD: case 0x9F: case 0xFF: return "y";
    case 0x8A: case 0x9A: return "s";
    case 0x8E: case 0x9E: return "z";
    case 0x8C: case 0x9C: return "oe";
    case 0xD0: case 0xF0: return "d";
    case 0xDE: case 0xFE: return "p";
    case 0xDF: return "b";
    case 0x27: case 0x60: case 0x91: case 0x92: case 0xB4: return "'";
    default: return nullptr;
  }
}

std::string lower(const char* text) {
  std::string copy = text;
  ucs_lower_latin1(copy.data());
  return copy;
}

}  // namespace

int fppf_append_word(char* out, size_t cap, const char* word) {
  UcsReadingOutput o(out, cap);
  std::string text;
  for (const char* p = word; *p != '\0'; ++p) {
    const char* f = folded(static_cast<unsigned char>(*p));
    if (f != nullptr) {
      text += f;
    } else {
      text += *p;
    }
  }
  text += ' ';
  return o.put(text.c_str()) ? 1 : 0;
}

int fppf_read_word(char* out, size_t cap, const char* word) {
  const bool mail = std::strcmp(word, fppf_reader_words[FPPF_W_MAIL]) == 0;
  return fppf_append_word(out, cap, mail ? fppf_reader_words[FPPF_W_MEIL] : word);
}

int fppf_spell_test(const char* token) {
  if (fppf_listed(fppf_spelled_tokens, token)) return 1;
  const std::string work = lower(token);
  if (ucs_in_list(work.c_str(), fppf_vowel_run_numerals)) return 0;
  return ucs_contains_any(work.c_str(), fppf_vowel_runs) ? 1 : 0;
}

int fppf_word_gender() { return 0; }

int fppf_read_abbrev(char* out, size_t cap, const char* token, const char* lookup, const PpxReadingMode& mode,
                     int full_typography, int nb) {
  const size_t start = strnlen(out, cap);
  std::string work = lower(lookup);
  UcsReadingOutput o(out, cap);
  if (mode.level[PPX_U] > PPX_LEVEL_LOW) {
    const int row = fppf_unit_row(token);
    if (row >= 0) {
      o.put(fppf_units[row][full_typography == 1 ? 1 : 2]);
      o.append_char(' ');
      return fppf_words_since(out, start);
    }
  }
  if (const char* reading = fppf_find(fppf_abbreviations, lookup)) {
    o.put(reading);
    o.append_char(' ');
    o.put(lookup);
    o.append_char(' ');
    return fppf_words_since(out, start);
  }
  if (ucs_in_list(work.c_str(), fppf_mail_names) && !work.empty()) {
    if (work[0] >= 'a' && work[0] <= 'z') work[0] = static_cast<char>(work[0] - 32);
    o.put(work.c_str());
    o.append_char(' ');
    return fppf_words_since(out, start);
  }
  if ((nb && std::strcmp(token, "NB") == 0) || fppf_spell_test(token)) {
    return ucs_spell(out, ucs_reading_cap(cap), token, fppf_letter_names, ucs_charsets[UCS_UPPER],
                     ucs_charsets[UCS_LOWER]);
  }
  return fppf_append_word(out, cap, token);
}
