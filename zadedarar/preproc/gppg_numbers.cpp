// German cardinals, ordinals, decimals, scientific notation and digit
// pairs, and the helpers every German reader builds on.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "global/lib_ucs/ucs_reading_output.h"
#include "zadedarar/preproc/gppg_internal.h"
#include "zadedarar/preproc/gppg_readers.h"
#include "zadedarar/preproc/gppg_texts.h"

namespace gppg {

namespace {

// The longest number the scale words reach: eight three-digit groups.
constexpr size_t kMaxScaledDigits = 3 * (GPPG_LAST_SCALE + 1);

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int value_of(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// The cardinal word of 0 to 99 without its blank, and without its stress
// marks when asked.
std::string number_word(int value, bool unstressed = false) {
  std::string w(bare(gppg_cardinal_words[value]));
  if (unstressed) w.erase(std::remove(w.begin(), w.end(), '^'), w.end());
  return w;
}

// The word of one in a group: "ein" before tausend, "eine" before a scale
// word of a million and above, "^eins" alone.
std::string one_word(int scale) {
  if (scale == 1) return gppg_reader_words[GPPG_R_EIN];
  if (scale >= 2) return gppg_reader_words[GPPG_R_EINE];
  return number_word(1);
}

// The ending of an ordinal built on "-ste" by its form: (1, 0) "n", (0, 0)
// "ns", (0, 1) "r", (1, 1) none.
const char* ste_ending(int a, int b) {
  if (a != 0 && b == 0) return gppg_reader_words[GPPG_R_ORD_N];
  if (a == 0 && b == 0) return gppg_reader_words[GPPG_R_ORD_NS];
  if (a == 0) return gppg_reader_words[GPPG_R_ORD_R];
  return "";
}

// A stem in "-ten" in the form (a, b).
std::string stem_form(const char* stem, int a, int b) {
  std::string w(stem);
  if (a == 0 && b == 0) {
    w += gppg_reader_words[GPPG_R_ORD_S];
  } else if (a == 0) {
    w.back() = gppg_reader_words[GPPG_R_ORD_R][0];
  } else if (b != 0) {
    w.pop_back();
  }
  return w;
}

// The digits of text before its first other character, thousands points
// skipped.
std::string digits_without_points(std::string_view text) {
  std::string d;
  for (char c : text) {
    if (is_digit(c)) {
      d += c;
    } else if (c != '.') {
      break;
    }
  }
  return d;
}

std::string_view without_zeros(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// The three-digit groups of digits, the last one at scale base, each but a
// group of 0 followed by its scale word.
void scaled_groups(std::string& s, std::string_view digits, int base) {
  const size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  int after = static_cast<int>((digits.size() - first) / 3) + base;
  for (size_t at = 0; at < digits.size(); at += (at == 0 ? first : 3), --after) {
    const std::string_view g = digits.substr(at, at == 0 ? first : 3);
    group(s, g, after);
    const int value = value_of(g);
    if (value != 0 && after >= 1) add(s, scale_word(after, value == 1));
  }
}

// The word an ordinal below 100 is written as (one word, no blank).
std::string small_ordinal(int v, int a, int b) {
  if (v < 32) return stem_form(gppg_ordinal_words[v], a, b);
  return number_word(v) + gppg_reader_words[GPPG_R_ORD_STE] + ste_ending(a, b);
}

}  // namespace

void add(std::string& s, std::string_view word) {
  s += word;
  s += ' ';
}

std::string_view bare(const char* text) {
  std::string_view t(text);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

std::string_view leading_digits(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && is_digit(text[n])) ++n;
  return text.substr(0, n);
}

std::string_view DigitRuns::next() {
  while (m_at < m_text.size() && !is_digit(m_text[m_at])) ++m_at;
  const size_t start = m_at;
  while (m_at < m_text.size() && is_digit(m_text[m_at])) ++m_at;
  return m_text.substr(start, m_at - start);
}

std::string_view without_leading_zero(std::string_view digits) {
  return digits.size() > 1 && digits[0] == '0' ? digits.substr(1) : digits;
}

bool all_zeros(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

std::string scale_word(int n, bool singular) {
  std::string w(bare(gppg_cardinal_words[GPPG_SCALE_WORDS + n]));
  // The singular of millionen and milliarden (and the bi-, tri- forms):
  // an even group loses "en", an odd one "n".
  if (singular && n >= 2) w.resize(w.size() - (n % 2 == 0 ? 2 : 1));
  return w;
}

void digit_names(std::string& s, std::string_view digits) {
  for (char c : digits) {
    if (is_digit(c)) s += gppg_cardinal_words[c - '0'];
  }
}

bool group(std::string& s, std::string_view digits, int scale) {
  const int value = value_of(digits);
  if (value == 0) {
    if (scale < 0) add(s, number_word(0));
    return scale < 0;
  }
  const int rest_value = value % 100;
  std::string rest;
  if (rest_value == 1) {
    rest = one_word(scale);
  } else if (rest_value > 1) {
    rest = number_word(rest_value);
  }
  if (digits.size() < 3) {
    add(s, rest);
    return true;
  }
  const int hundreds = value / 100;
  std::string word;
  if (hundreds == 1) {
    word = gppg_reader_words[GPPG_R_EIN_HUNDERT];
  } else if (hundreds > 1) {
    word = number_word(hundreds) + gppg_reader_words[GPPG_R_JOIN_HUNDERT];
  }
  if (!rest.empty()) {
    // The hundreds lose their stress mark to the rest.
    word.erase(std::remove(word.begin(), word.end(), '^'), word.end());
    word += word.empty() ? rest : "_" + rest;
  }
  add(s, word);
  return true;
}

void cardinal(std::string& s, std::string_view text) {
  const std::string d = digits_without_points(text);
  const std::string_view rest = without_zeros(d);
  for (size_t i = 0; i < d.size() - rest.size(); ++i) add(s, number_word(0));
  if (rest.empty()) return;
  if (rest.size() > kMaxScaledDigits) {
    digit_names(s, rest);
  } else if (rest.size() < 4) {
    group(s, rest, -1);
  } else if (rest.size() == 4) {
    const int first = rest[0] - '0';
    add(s, (first == 1 ? std::string(gppg_reader_words[GPPG_R_EIN]) : number_word(first, true)) +
               gppg_reader_words[GPPG_R_JOIN_TAUSEND]);
    group(s, rest.substr(1), 0);
  } else {
    scaled_groups(s, rest, 0);
  }
}

void ordinal(std::string& s, std::string_view text, int a, int b) {
  const std::string_view all = leading_digits(text);
  std::string_view d = without_zeros(all);
  if (d.empty() && !all.empty()) d = all.substr(all.size() - 1);
  if (d.empty()) return;
  if (d.size() > kMaxScaledDigits) {
    digit_names(s, d);
    return;
  }
  if (d.size() <= 2) {
    add(s, small_ordinal(value_of(d), a, b));
    return;
  }
  if (d.size() == 3) {
    const int hundreds = d[0] - '0';
    std::string word = (hundreds >= 2 ? number_word(hundreds) : std::string()) + gppg_reader_words[GPPG_R_HUNDERT_STEM];
    const int last = value_of(d.substr(1));
    word += last != 0 ? small_ordinal(last, a, b) : std::string(gppg_reader_words[GPPG_R_ORD_STE]) + ste_ending(a, b);
    add(s, word);
    return;
  }
  scaled_groups(s, d.substr(0, d.size() - 3), 1);
  const std::string_view last = d.substr(d.size() - 3);
  if (!all_zeros(last)) {
    ordinal(s, last, a, b);
    return;
  }
  // "-ste" joins the last scale word: "zw^ei t^ausendsten".
  s.pop_back();
  s += gppg_reader_words[GPPG_R_ORD_STE];
  s += ste_ending(a, b);
  s += ' ';
}

void decimal(std::string& s, std::string_view text, char thousands_separator) {
  std::string t;
  for (char c : text) {
    if (c != thousands_separator) t += c;
  }
  const std::string_view integer = leading_digits(t);
  cardinal(s, integer.empty() ? std::string_view("0") : integer);
  if (integer.size() + 1 >= t.size()) return;
  const std::string_view fraction = leading_digits(std::string_view(t).substr(integer.size() + 1));
  add(s, bare(gppg_reader_words[GPPG_R_KOMMA]));
  if (fraction.size() > 2) {
    digit_names(s, fraction);
  } else {
    cardinal(s, fraction);
  }
}

int emit(char* out, size_t cap, const std::string& s) {
  UcsReadingOutput output(out, cap);
  char word[UCS_READING_BOUND + 2];
  int words = 0;
  for (size_t at = 0; at < s.size();) {
    const size_t end = std::min(s.find(' ', at), s.size());
    const size_t length = end - at;
    if (length > 0) {
      // A word that cannot fit ends the reading.
      if (length + 1 >= sizeof word) break;
      std::memcpy(word, s.data() + at, length);
      word[length] = ' ';
      word[length + 1] = '\0';
      if (!output.put(word)) break;
      ++words;
    }
    at = end + 1;
  }
  return words;
}

}  // namespace gppg

int gppg_read_cardinal(char* out, size_t cap, const char* digits) {
  std::string s;
  gppg::cardinal(s, digits);
  return gppg::emit(out, cap, s);
}

int gppg_read_group(char* out, size_t cap, const char* digits, int n, int scale) {
  const std::string_view d = gppg::leading_digits(digits).substr(0, static_cast<size_t>(std::clamp(n, 1, 3)));
  std::string s;
  const bool written = gppg::group(s, d, scale);
  gppg::emit(out, cap, s);
  return written ? 1 : 0;
}

int gppg_read_ordinal(char* out, size_t cap, const char* digits, int a, int b) {
  std::string s;
  gppg::ordinal(s, digits, a, b);
  return gppg::emit(out, cap, s);
}

int gppg_read_decimal(char* out, size_t cap, const char* text, char thousands_separator) {
  std::string s;
  gppg::decimal(s, text, thousands_separator);
  return gppg::emit(out, cap, s);
}

int gppg_read_sci_number(char* out, size_t cap, const char* text) {
  std::string_view t(text);
  std::string s;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    gppg::add(s, gppg::bare(gppg_reader_words[t[0] == '-' ? GPPG_R_MINUS : GPPG_R_PLUS]));
    t.remove_prefix(1);
  }
  const size_t mark = std::min(t.find_first_of("Ee"), t.size());
  const std::string_view mantissa = t.substr(0, mark);
  if (mantissa.find(',') != std::string_view::npos) {
    gppg::decimal(s, mantissa, '.');
  } else {
    gppg::cardinal(s, mantissa);
  }
  s += gppg_reader_words[GPPG_R_MAL_ZEHN_HOCH];
  std::string_view exponent = t.substr(std::min(mark + 1, t.size()));
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) {
    if (exponent[0] == '-') s += gppg_reader_words[GPPG_R_MINUS];
    exponent.remove_prefix(1);
  }
  gppg::cardinal(s, gppg::leading_digits(exponent));
  return gppg::emit(out, cap, s);
}

int gppg_read_digit_pairs(char* out, size_t cap, const char* text) {
  std::string s;
  gppg::DigitRuns runs(text);
  for (std::string_view run = runs.next(); !run.empty(); run = runs.next()) {
    if (run.size() == 2 && run != "00") {
      gppg::cardinal(s, run);
    } else {
      gppg::digit_names(s, run);
    }
  }
  return gppg::emit(out, cap, s);
}

int gppg_cardinal_reader(char* out, size_t cap, const char* digits, int, int, const char*, const char*) {
  return gppg_read_cardinal(out, cap, digits);
}

int gppg_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int a, int b) {
  return gppg_read_ordinal(out, cap, digits, a, b);
}
