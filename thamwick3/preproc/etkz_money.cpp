// English readers of amounts of money, road numbers and street names.
#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_token.h"
#include "thamwick3/preproc/etkz_output.h"
#include "thamwick3/preproc/etkz_readers.h"
#include "thamwick3/preproc/etkz_texts.h"

namespace {

const char* word(int id) { return etkz_reader_words[id]; }

// Columns of the currency table.
enum CurrencyColumn : int { kName = 0, kNames = 1, kSubUnit = 2, kSubUnits = 3 };

// The currency of an amount: its first sign; none reads dollars.
int currency_of(const std::string& text) {
  struct Sign {
    char c;
    int row;
  };
  static constexpr Sign kSigns[] = {{'$', ETKZ_CUR_DOLLAR}, {'\x80', ETKZ_CUR_EURO}, {'\xA3', ETKZ_CUR_POUND},
                                    {'\xA5', ETKZ_CUR_YEN},  {'\xA2', ETKZ_CUR_CENT}, {'\xC7', ETKZ_CUR_CENT},
                                    {'\xE7', ETKZ_CUR_CENT}};
  for (const Sign& sign : kSigns) {
    if (text.find(sign.c) != std::string::npos) return sign.row;
  }
  // The currency codes (the text is in lower case).
  static constexpr struct {
    const char* code;
    int row;
  } kCodes[] = {{"eur", ETKZ_CUR_EURO}, {"gbp", ETKZ_CUR_POUND}, {"jpy", ETKZ_CUR_YEN}, {"chf", ETKZ_CUR_FRANC}};
  for (const auto& code : kCodes) {
    if (text.find(code.code) != std::string::npos) return code.row;
  }
  return ETKZ_CUR_DOLLAR;
}

// The scale word of an amount ("million", an M), or nullptr.
const char* scale_of(const std::string& text) {
  static constexpr struct {
    const char* key;
    int row;
  } kScales[] = {{"millions", ETKZ_MS_MILLIONS}, {"million", ETKZ_MS_MILLION}, {"billions", ETKZ_MS_BILLIONS},
                 {"billion", ETKZ_MS_BILLION},   {"bn", ETKZ_MS_BILLION},  {"m", ETKZ_MS_MILLION},
                 {"k", ETKZ_MS_THOUSAND}};
  for (const auto& scale : kScales) {
    if (text.find(scale.key) != std::string::npos) return etkz_money_scales[scale.row];
  }
  return nullptr;
}

// Each digit read alone.
void put_each_digit(EtkzOut& out, const std::string& digits) {
  for (const char d : digits) etkz_spell_digits(out, &d, 1, 0, false);
}

// A road number's digits: one or two as a pair, three as X o Y, X
// hundred or X and a pair, more pair by pair.
void put_road_number(EtkzOut& out, const char* digits, size_t length) {
  if (length <= 2) {
    etkz_spell_pair(out, digits, length);
    return;
  }
  if (length == 3) {
    if (digits[0] == '0' && digits[1] == '0' && digits[2] == '0') {
      etkz_spell_digits(out, digits, 3, ETKZ_ZERO_O, false);
    } else if (digits[1] == '0' && digits[2] != '0') {
      etkz_spell_digits(out, digits, 1, 0, false);
      out.put(word(ETKZ_N_O_ROAD));
      etkz_spell_digits(out, digits + 2, 1, 0, false);
    } else if (digits[1] == '0') {
      etkz_spell_number(out, digits, 3, ETKZ_YEAR);
    } else {
      etkz_spell_digits(out, digits, 1, 0, false);
      etkz_spell_pair(out, digits + 1, 2);
    }
    return;
  }
  // Four digits and more: pairs from the left, a last digit alone.
  while (length >= 2) {
    etkz_spell_pair(out, digits, 2);
    digits += 2;
    length -= 2;
  }
  if (length == 1) etkz_spell_pair(out, digits, 1);
}

}  // namespace

int etkz_read_money(char* out, size_t cap, const char* text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const char* const* currency = etkz_currencies[currency_of(lower)];
  const char* scale = scale_of(lower);
  // Digits before the first full stop, digits after it; leading zeros of
  // the one and trailing zeros of the other dropped.
  std::string integer;
  std::string fraction;
  const size_t stop = lower.find('.');
  for (size_t i = 0; i < lower.size(); ++i) {
    if (!ucs_is_digit(lower[i])) continue;
    (stop != std::string::npos && i > stop ? fraction : integer) += lower[i];
  }
  integer.erase(0, integer.find_first_not_of('0') == std::string::npos ? integer.size()
                                                                         : integer.find_first_not_of('0'));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();

  EtkzOut o(out, cap);
  if (integer.empty() && fraction.empty()) {
    // Nothing but zeros: "zero dollars", with or without a scale.
    o.put(word(ETKZ_N_ZERO));
    o.put(currency[kNames]);
    return o.tokens();
  }
  if (integer.empty() && scale != nullptr) integer.assign(1, '0');
  if (!integer.empty()) etkz_read_decimal(o.text(), o.cap(), integer.c_str(), ',');
  if (scale != nullptr) {
    if (!fraction.empty()) {
      o.put(word(ETKZ_N_POINT));
      if (fraction.size() > 2 || fraction[0] == '0') {
        put_each_digit(o, fraction);
      } else {
        etkz_spell_number(o, fraction.c_str(), fraction.size(), ETKZ_YEAR);
      }
    }
    o.put(scale);
    o.put(currency[kNames]);
    return o.tokens();
  }
  if (!integer.empty()) o.put(currency[integer == "1" ? kName : kNames]);
  if (fraction.empty()) return o.tokens();
  if (fraction.size() > 2) {
    if (!integer.empty()) o.put(word(ETKZ_N_POINT));
    put_each_digit(o, fraction);
    if (integer.empty()) o.put(currency[kSubUnits]);
    return o.tokens();
  }
  // Cents (or pence): ".5" is fifty.
  if (!integer.empty()) o.put(word(ETKZ_N_AND));
  if (fraction.size() == 1) fraction += '0';
  const size_t zeros = fraction[0] == '0' ? 1 : 0;
  etkz_spell_number(o, fraction.c_str() + zeros, fraction.size() - zeros, ETKZ_YEAR);
  o.put(currency[fraction == "01" ? kSubUnit : kSubUnits]);
  return o.tokens();
}

int etkz_read_road(char* out, size_t cap, const char* text, char code) {
  EtkzOut o(out, cap);
  switch (code) {
    case 'A':
    case 'a': ucs_spell(o.text(), o.cap(), "A", etkz_letter_names, ucs_charsets[UCS_UPPER], ucs_charsets[UCS_LOWER]); break;
    case 'R': o.put(etkz_road_words[ETKZ_RD_ROUTE]); break;
    case 'f': o.put(etkz_road_words[ETKZ_RD_FREEWAY]); break;
    case 'h': o.put(etkz_road_words[ETKZ_RD_HIGHWAY]); break;
    case 'i': o.put(etkz_road_words[ETKZ_RD_INTERSTATE]); break;
    case 'r': o.put(etkz_road_words[ETKZ_RD_ROAD]); break;
    default: break;
  }
  const char* digits = text;
  while (*digits != '\0' && !ucs_is_digit(*digits)) ++digits;
  size_t length = 0;
  while (ucs_is_digit(digits[length])) ++length;
  if (length > 0) put_road_number(o, digits, length);
  switch (code) {
    case 'e': o.put(etkz_road_words[ETKZ_RD_EAST]); break;
    case 'n': o.put(etkz_road_words[ETKZ_RD_NORTH]); break;
    case 's': o.put(etkz_road_words[ETKZ_RD_SOUTH]); break;
    case 'w': o.put(etkz_road_words[ETKZ_RD_WEST]); break;
    default: break;
  }
  return o.tokens();
}

int etkz_read_context_abbrev(char* out, size_t cap, const char* text) {
  std::string lower(text);
  ucs_lower_latin1(lower.data());
  const std::vector<std::string> words = etkz_split_blanks(lower);
  if (words.size() < 2) return 0;
  EtkzOut o(out, cap);
  size_t name = 0;
  if (words.size() >= 3) {
    if (words[0][0] == 'd') o.put(etkz_context_words[ETKZ_CX_DOCTOR]);
    if (words[0][0] == 's') o.put(etkz_context_words[ETKZ_CX_SAINT]);
    name = 1;
  }
  o.put((words[name] + ' ').c_str());
  switch (words.back()[0]) {
    case 'd': o.put(etkz_context_words[ETKZ_CX_DRIVE]); break;
    case 'f': o.put(etkz_context_words[ETKZ_CX_FORT]); break;
    case 's': o.put(etkz_context_words[ETKZ_CX_STREET]); break;
    default: break;
  }
  return o.tokens();
}
