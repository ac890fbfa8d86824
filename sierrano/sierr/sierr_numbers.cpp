// The Spanish number reader: a digit string becomes number words (class
// 120), read in groups of three digits with their scale words.
#include <cstring>

#include "sierrano/sierr/sierr_analysis.h"

namespace sierr {
namespace {

// Word tables in code page 437 ("\xA2" is o with acute, "\x82" e with acute).
const char* const kUnits[10] = {"cero", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
const char* const kStressedUnits[10] = {"cien", "un", "d\xA2s", "tr\x82s", "cuatro",
                                        "cinco", "s\x82is", "siete", "ocho", "nueve"};
const char* const kTeens[6] = {"diez", "once", "doce", "trece", "catorce", "quince"};
const char* const kTensBeforeUnit[10] = {"",          "dieci",     "veinti",   "treintai", "cuarentai",
                                         "cincuentai", "sesentai", "setentai", "ochentai", "noventai"};
const char* const kRoundTens[10] = {"", "", "veinte", "treinta", "cuarenta", "cincuenta",
                                    "sesenta", "setenta", "ochenta", "noventa"};
const char* const kHundredStems[10] = {"", "", "dos", "tres", "cuatro", "", "seis", "sete", "ocho", "nove"};
// Scale words by group number (2-8); the singular drops the last two letters.
const char* const kScales[9] = {"", "", "mil", "mill\xA2nes", "mil", "bill\xA2nes", "mil", "trill\xA2nes", "mil"};

constexpr int kMaxDigits = 24;

// Writes codes and classes of one reading; all writes go through here.
class NumberWriter {
 public:
  NumberWriter(CodeList<kCodesMax>& codes, CodeList<kWordsMax>& classes)
      : m_codes(codes), m_classes(classes), m_start(codes.n) {}

  // A new word of the given pieces of text.
  void word(const char* first, const char* second = "", size_t second_length = SIZE_MAX) {
    const size_t n1 = std::strlen(first);
    const size_t n2 = second_length == SIZE_MAX ? std::strlen(second) : second_length;
    if (!m_codes.room(static_cast<int>(n1 + n2) + 2) || !m_classes.room(1)) {
      m_codes.full = true;
      return;
    }
    m_codes.push(kWordBegin);
    letters(first, n1);
    letters(second, n2);
    m_codes.push(kWordEnd);
    m_classes.push(kClassNumber);
    m_last_word_end = m_codes.n - 1;
  }
  // Appends text to the last word written by this reading.
  void append(const char* text, size_t n) {
    if (m_last_word_end < 0 || !m_codes.room(static_cast<int>(n))) return;
    m_codes.end_at(m_last_word_end);
    letters(text, n);
    m_codes.push(kWordEnd);
    m_last_word_end = m_codes.n - 1;
  }
  void append(const char* text) { append(text, std::strlen(text)); }
  int written() const { return m_codes.n - m_start; }

 private:
  void letters(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) m_codes.push(static_cast<unsigned char>(text[i]));
  }

  CodeList<kCodesMax>& m_codes;
  CodeList<kWordsMax>& m_classes;
  int m_start;
  int m_last_word_end = -1;
};

// One group of three digits; flag 1 for the units, millions, billions and
// trillions, 0 for their thousands.
void read_group(const int d[3], int flag, NumberWriter& out) {
  const int h = d[0], t = d[1], u = d[2];
  if (h == 1 && (t != 0 || u != 0)) {
    out.word("ciento");
  } else if (h == 5) {
    out.word("quinientos");
  } else if (h > 1) {
    out.word(kHundredStems[h], "cientos");
  }
  if ((t == 1 && u > 5) || (t > 1 && u > 0)) {
    out.word(kTensBeforeUnit[t], flag ? kStressedUnits[u] : kUnits[u]);
  } else if (t == 1) {
    out.word(kTeens[u]);
  } else if (h == 1 && t == 0 && u == 0) {
    out.word(kStressedUnits[0]);
  } else if (t > 1) {
    out.word(kRoundTens[t]);
  } else if (u > 0) {
    out.word(kUnits[u]);
  } else if (h == 0) {
    out.word(kUnits[0]);
  }
}

}  // namespace

int sierr_read_number(const char* digits, int count, CodeList<kCodesMax>& codes, CodeList<kWordsMax>& classes) {
  NumberWriter out(codes, classes);
  if (count <= 0) return 0;
  if (count > kMaxDigits) count = kMaxDigits;
  const int groups = (count + 2) / 3;
  int d[kMaxDigits + 2] = {};
  const int pad = groups * 3 - count;
  for (int i = 0; i < count; ++i) d[pad + i] = digits[i] - '0';

  bool all_zero = true;
  bool previous_zero = true;  // leading zeros read as a zero group before the first
  for (int g = 0; g < groups; ++g) {
    const int* group = d + 3 * g;
    const int number = groups - g;  // groups count down to 1, the units
    const int flag = number % 2;
    const bool zero = group[0] == 0 && group[1] == 0 && group[2] == 0;
    const bool one = group[0] == 0 && group[1] == 0 && group[2] == 1;
    if (!zero && !(one && flag == 0)) read_group(group, flag, out);
    if (!zero) all_zero = false;
    if (number == 1) {
      if (group[1] != 1 && group[2] == 1) out.append("o");
      if (all_zero) read_group(group, flag, out);
    } else {
      const char* scale = kScales[number];
      if (one && previous_zero) {
        const size_t n = std::strlen(scale);
        out.word("", scale, flag == 1 ? n - 2 : n);
      } else if (flag == 0) {
        if (one) {
          out.word(scale);
        } else if (!zero) {
          out.append(scale);
        }
      } else if (!(zero && previous_zero)) {
        out.word(scale);
      }
    }
    previous_zero = zero;
  }
  return out.written();
}

}  // namespace sierr
