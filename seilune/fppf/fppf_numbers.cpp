// The French number readers: cardinals, ordinals, fractions, decimals,
// scientific notation, telephone numbers and intervals.
#include <cstring>
#include <initializer_list>
#include <string>

#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_token.h"
#include "seilune/fppf/fppf_readers.h"
#include "seilune/fppf/fppf_texts.h"

namespace {

const char* word(FppfReaderWord w) { return fppf_reader_words[w]; }

bool one_of(const std::string& text, std::initializer_list<const char*> list) {
  for (const char* entry : list) {
    if (text == entry) return true;
  }
  return false;
}

std::string digits_only(const char* text) {
  std::string digits;
  for (const char* p = text; *p != '\0'; ++p) {
    if (ucs_is_digit(*p)) digits += *p;
  }
  return digits;
}

// The digit runs of a token, in order.
std::string digit_run(const char*& text) {
  while (*text != '\0' && !ucs_is_digit(*text)) ++text;
  std::string run;
  while (ucs_is_digit(*text)) run += *text++;
  return run;
}

// The plural and singular suffixes of 2 to 9 (deuxièmes, troisième ...).
bool plural_suffix(const std::string& s) {
  return one_of(s, {"s", "es", "\xE8s", "mes", "emes", "\xE8mes", "iemes", "i\xE8mes"});
}
bool singular_suffix(const std::string& s) {
  return one_of(s, {"e", "\xE8", "me", "eme", "\xE8me", "ieme", "i\xE8me"});
}

// The reading of "1" and its suffix, or null.
const char* first_ordinal(const std::string& s) {
  if (s == "s") return word(FPPF_W_UNS);
  if (one_of(s, {"nes", "es"})) return word(FPPF_W_UNES);
  if (one_of(s, {"ne", "e"})) return word(FPPF_W_UNE);
  if (one_of(s, {"er", "ier", "mier", "r"})) return fppf_ordinal_words[1][FPPF_ORD_SINGULAR];
  if (one_of(s, {"ers", "iers", "miers", "rs"})) return fppf_ordinal_words[1][FPPF_ORD_PLURAL];
  if (one_of(s, {"re", "ere", "iere", "miere", "\xE8re", "i\xE8re", "mi\xE8re", "\xE8"})) return word(FPPF_W_PREMIERE);
  if (one_of(s, {"res", "eres", "ieres", "mieres", "\xE8res", "i\xE8res", "mi\xE8res", "\xE8s"})) {
    return word(FPPF_W_PREMIERES);
  }
  return nullptr;
}

// The reading of "2" and its suffix, or null.
const char* second_ordinal(const std::string& s) {
  if (plural_suffix(s)) return fppf_ordinal_words[2][FPPF_ORD_PLURAL];
  if (singular_suffix(s)) return fppf_ordinal_words[2][FPPF_ORD_SINGULAR];
  if (one_of(s, {"d", "nd", "ond", "cond"})) return word(FPPF_W_SECOND);
  if (one_of(s, {"ds", "nds", "onds", "conds"})) return word(FPPF_W_SECONDS);
  if (one_of(s, {"de", "nde", "onde", "conde"})) return word(FPPF_W_SECONDE);
  if (one_of(s, {"des", "ndes", "ondes", "condes"})) return word(FPPF_W_SECONDES);
  return nullptr;
}

}  // namespace

int fppf_words_since(const char* out, size_t start) { return ucs_count_words(out + start); }

int fppf_read_cardinal(char* out, size_t cap, const char* digits, int feminine, int with_de) {
  const size_t start = strnlen(out, cap);
  UcsReadingOutput o(out, cap);
  // 21, 31, 41 and 51 before a feminine noun are written joined.
  static constexpr struct {
    const char* digits;
    FppfReaderWord word;
  } kJoined[] = {{"21", FPPF_W_VINTEUNE}, {"31", FPPF_W_TRENTEUNE}, {"41", FPPF_W_QUARANTEUNE},
                 {"51", FPPF_W_CINQUANTEUNE}};
  bool done = false;
  for (const auto& joined : kJoined) {
    if (feminine && std::strcmp(digits, joined.digits) == 0) {
      o.put(word(joined.word));
      done = true;
    }
  }
  // Groups of nine digits before " milliards " while more than twelve
  // significant digits are left (a loop: no digit run nests the reader).
  std::string given = digits;
  while (!done) {
    std::string copy;
    for (char c : given) {
      if (c == '.' || c == ',') continue;
      if (copy.empty() && c == '0') continue;
      copy += c;
    }
    if (copy.size() <= 12) {
      for (char c : digits_only(given.c_str())) o.append_char(c);
      o.append_char(' ');
      break;
    }
    const size_t n = copy.size() % 9 == 0 ? 9 : copy.size() % 9;
    o.put(copy.substr(0, n).c_str());
    o.put(word(FPPF_W_MILLIARDS));
    given = copy.substr(n);
  }
  if (with_de) o.put(word(FPPF_W_DE));
  return fppf_words_since(out, start);
}

int fppf_read_ordinal(char* out, size_t cap, const char* token) {
  std::string digits;
  size_t i = 0;
  while (ucs_is_digit(token[i])) digits += token[i++];
  const std::string suffix = token + i;
  const size_t start = strnlen(out, cap);
  UcsReadingOutput o(out, cap);
  const char* reading = nullptr;
  std::string built;
  if (!digits.empty() && digits[0] != '0') {
    if (digits == "1") {
      reading = first_ordinal(suffix);
    } else if (digits == "2") {
      reading = second_ordinal(suffix);
    } else if (digits.size() == 1) {
      const int d = digits[0] - '0';
      if (suffix == "bre") {
        reading = fppf_ordinal_words[d][FPPF_ORD_MONTH][0] != '\0' ? fppf_ordinal_words[d][FPPF_ORD_MONTH] : nullptr;
      } else if (plural_suffix(suffix)) {
        reading = fppf_ordinal_words[d][FPPF_ORD_PLURAL];
      } else if (singular_suffix(suffix)) {
        reading = fppf_ordinal_words[d][FPPF_ORD_SINGULAR];
      }
    } else if (one_of(suffix, {"e", "es", "\xE8", "\xE8s"})) {
      built = digits + word(FPPF_W_E);
    } else if (suffix == "s" || plural_suffix(suffix) || singular_suffix(suffix)) {
      built = digits + word(FPPF_W_EME);
    }
  }
  if (!built.empty()) reading = built.c_str();
  if (reading == nullptr) return fppf_read_token(out, cap, token, ppx_default_reading_mode);
  o.put(reading);
  return fppf_words_since(out, start);
}

int fppf_read_date_interval(char* out, size_t cap, const char* token) {
  const size_t start = strnlen(out, cap);
  const char* p = token;
  for (int i = 0; i < 2; ++i) {
    const std::string run = digit_run(p);
    fppf_read_cardinal(out, cap, run.c_str(), 0, 0);
    UcsReadingOutput(out, cap).append_char(' ');
  }
  return fppf_words_since(out, start);
}

int fppf_read_phone(char* out, size_t cap, const char* token) {
  const size_t start = strnlen(out, cap);
  for (const char* p = token; *p != '\0';) {
    const std::string run = digit_run(p);
    if (run.empty()) break;
    fppf_read_cardinal(out, cap, run.c_str(), 0, 0);
    UcsReadingOutput(out, cap).append_char(' ');
  }
  return fppf_words_since(out, start);
}

int fppf_read_fraction(char* out, size_t cap, const char* token) {
  const size_t start = strnlen(out, cap);
  const char* p = token;
  const std::string numerator = digit_run(p);
  const std::string denominator = digit_run(p);
  const long n = numerator.size() > 9 ? 10 : std::strtol(numerator.c_str(), nullptr, 10);
  const long d = denominator.size() > 9 ? 10 : std::strtol(denominator.c_str(), nullptr, 10);
  bool singular = false;
  if (n > 9) {
    fppf_read_cardinal(out, cap, numerator.c_str(), 0, 0);
  } else {
    std::string name = fppf_digit_names[n];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    UcsReadingOutput(out, cap).put((name + "-").c_str());
    singular = ucs_is_one(numerator.c_str(), ',');
  }
  UcsReadingOutput o(out, cap);
  switch (d) {
    case 1: o.put(word(singular ? FPPF_W_HUNIEME : FPPF_W_HUNIEMES)); break;
    case 2: o.put(word(singular ? FPPF_W_DEMI : FPPF_W_DEMIS)); break;
    case 3: o.put(word(FPPF_W_TIERS)); break;
    case 4: o.put(word(singular ? FPPF_W_QUART : FPPF_W_QUARTS)); break;
    default:
      if (d > 9) {
        char decimal[16];
        fppf_read_ordinal(out, cap, ucs_itoa(static_cast<int32_t>(std::strtol(denominator.c_str(), nullptr, 10)),
                                             decimal, sizeof decimal, 10));
      } else {
        o.put(fppf_ordinal_words[d][FPPF_ORD_SINGULAR]);
        o.append_char(' ');
      }
      break;
  }
  return fppf_words_since(out, start);
}

int fppf_read_decimal(char* out, size_t cap, const char* token, char thousands) {
  const size_t start = strnlen(out, cap);
  std::string copy;
  for (const char* p = token; *p != '\0'; ++p) {
    if (*p != thousands) copy += *p;
  }
  size_t i = 0;
  while (i < copy.size() && ucs_is_digit(copy[i])) ++i;
  fppf_read_cardinal(out, cap, copy.substr(0, i).c_str(), 0, 0);
  if (i < copy.size()) {
    UcsReadingOutput o(out, cap);
    o.put(word(FPPF_W_VIRGULE_XSC));
    const std::string fraction = copy.substr(i + 1);
    if (fraction.size() <= 3) {
      o.put(fraction.c_str());
      o.append_char(' ');
    } else {
      ucs_append_digit_names(out, ucs_reading_cap(cap), fraction.c_str(), fppf_digit_names);
    }
  }
  return fppf_words_since(out, start);
}

int fppf_read_scientific(char* out, size_t cap, const char* token) {
  const char* e = std::strpbrk(token, "Ee");
  if (e == nullptr) return fppf_read_decimal(out, cap, token, '.');
  const size_t start = strnlen(out, cap);
  const char* p = token;
  if (*p == '-' || *p == '+') {
    UcsReadingOutput(out, cap).put(word(*p == '-' ? FPPF_W_MOINS : FPPF_W_PLUS));
    ++p;
  }
  const std::string mantissa(p, static_cast<size_t>(e - p));
  if (mantissa.find(',') != std::string::npos) {
    fppf_read_decimal(out, cap, mantissa.c_str(), '.');
  } else {
    fppf_read_cardinal(out, cap, mantissa.c_str(), 0, 0);
  }
  UcsReadingOutput(out, cap).put(word(FPPF_W_FOIS_DIX));
  const char* exponent = e + 1;
  if (*exponent == '-') UcsReadingOutput(out, cap).put(word(FPPF_W_MOINS));
  if (*exponent == '-' || *exponent == '+') ++exponent;
  fppf_read_cardinal(out, cap, exponent, 0, 0);
  UcsReadingOutput(out, cap).append_char(' ');
  return fppf_words_since(out, start);
}

int fppf_read_token(char* out, size_t cap, const char* token, const PpxReadingMode& mode) {
  return ucs_read_token(out, cap, token, mode, fppf_letter_names, ucs_charsets[UCS_UPPER], ucs_charsets[UCS_LOWER],
                        ucs_charsets[UCS_CONSONANTS], ucs_charsets[UCS_VOWELS], fppf_symbol_names,
                        ucs_charsets[UCS_SYMBOLS], fppf_digit_names, fppf_cardinal_reader, fppf_ordinal_reader,
                        fppf_read_word, fppf_known_words, 2, fppf_reader_words[FPPF_W_AT]);
}

int fppf_cardinal_reader(char* out, size_t cap, const char* digits, int feminine, int with_de, const char*,
                         const char*) {
  return fppf_read_cardinal(out, cap, digits, feminine, with_de);
}

int fppf_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int, int) {
  return fppf_read_ordinal(out, cap, digits);
}

int fppf_interval_reader(char* out, size_t cap, char*, size_t, const char* token) {
  return fppf_read_date_interval(out, cap, token);
}

int fppf_phone_reader(char* out, size_t cap, char*, size_t, const char* token) {
  return fppf_read_phone(out, cap, token);
}

int fppf_fraction_reader(char* out, size_t cap, char*, size_t, const char* token) {
  return fppf_read_fraction(out, cap, token);
}

int fppf_decimal_reader(char* out, size_t cap, char*, size_t, const char* token, void*, void*, int,
                        char thousands) {
  return fppf_read_decimal(out, cap, token, thousands);
}
