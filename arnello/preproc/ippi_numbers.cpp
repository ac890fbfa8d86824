// Cardinal and ordinal number words of the Italian pre-processor.
#include <cstring>
#include <string>

#include "arnello/preproc/ippi_readers.h"
#include "arnello/preproc/ippi_tables.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading.h"

namespace {

// A power of a thousand above the thousands, with its words.
struct BigGroup {
  int digits;            // digits below it
  const char* one;       // after "un"
  const char* many;      // after any other number
  const char* ordinal;   // the ordinal stem of a round number
};
constexpr BigGroup kBillions = {9, "miliardo ", "miliardi ", "miliardesim"};
constexpr BigGroup kMillions = {6, "milione ", "milioni ", "milionesim"};

void skip_zeros(const char*& digits, int& length) {
  while (length > 0 && *digits == '0') {
    ++digits;
    --length;
  }
}

bool all_zeros(const char* digits, int length) {
  for (int i = 0; i < length; ++i) {
    if (digits[i] != '0') return false;
  }
  return true;
}

// The value of a digit string without leading zeros is exactly 1.
bool is_one(const char* digits, int length) { return length == 1 && digits[0] == '1'; }
// It ends in 1 but not in 11 (its final "uno" becomes "un" before a group
// word).
bool ends_in_one(const char* digits, int length) {
  return length > 0 && digits[length - 1] == '1' && (length < 2 || digits[length - 2] != '1');
}

// The "uno" written last becomes "un": its "o" turns into a blank.
void shorten_last_uno(IppiText& out) {
  char* text = out.data();
  for (size_t end = out.size(); end >= 3; --end) {
    if (std::memcmp(text + end - 3, "uno", 3) == 0) {
      text[end - 1] = ' ';
      return;
    }
  }
}

// The digits of a number text without its thousands points, up to the
// first other character.
std::string number_digits(const char* text) {
  std::string digits;
  for (; *text != '\0'; ++text) {
    if (*text == '.') continue;
    if (!ucs_is_digit(*text)) break;
    digits += *text;
  }
  return digits;
}

// Billions and millions: the leading digits, then the group word.
int big_group(IppiText& out, const BigGroup& group, const char* digits, int lead, bool ordinal, bool* done) {
  int pieces = out.piece("( ");
  pieces += ippi_number_words(out, digits, lead, false);
  *done = all_zeros(digits + lead, group.digits);
  if (*done && ordinal) {
    pieces += out.piece(group.ordinal);
  } else if (is_one(digits, lead)) {
    shorten_last_uno(out);
    pieces += out.piece(group.one);
  } else {
    if (ends_in_one(digits, lead)) shorten_last_uno(out);
    pieces += out.piece(group.many);
  }
  return pieces + out.piece(") ");
}

// Thousands: the leading digits (unless they are 1), then "mille" or
// "mila".
int thousands_group(IppiText& out, const char* digits, int lead, bool ordinal, bool* done) {
  int pieces = out.piece("( ");
  const bool one = is_one(digits, lead);
  if (!one) pieces += ippi_number_words(out, digits, lead, false);
  *done = all_zeros(digits + lead, 3);
  if (*done && ordinal) {
    pieces += out.piece("millesim");
  } else if (one) {
    pieces += out.piece(*done ? "mille " : " mille ");
  } else {
    if (ends_in_one(digits, lead)) shorten_last_uno(out);
    pieces += out.piece("mila ");
  }
  return pieces + out.piece(") ");
}

// The reading of a number inside "(FW " ... ") ": digit by digit when it
// starts with a zero, "zero " for zero or nothing.
int number_body(IppiText& out, const std::string& digits) {
  if (digits.size() >= 2 && digits[0] == '0') {
    return ippi_read_digits(out, digits.c_str(), static_cast<int>(digits.size()), kIppiZeroInString);
  }
  if (digits.empty() || digits == "0") return out.piece(ippi_digit_names[0]);
  return ippi_number_words(out, digits.c_str(), static_cast<int>(digits.size()), false);
}

// A final one of the number takes the form of the class of the word after
// it: the last "o" written becomes "a", a blank or an apostrophe.
void apply_class(IppiText& out, size_t from, const std::string& digits, int word_class) {
  if (word_class == kIppiClassAsIs || word_class == kIppiClassFunction) return;
  if (!ends_in_one(digits.c_str(), static_cast<int>(digits.size()))) return;
  static constexpr char kForms[] = {'o', 'a', ' ', '\''};
  if (word_class < 0 || word_class > kIppiClassElided) return;
  char* text = out.data();
  for (size_t i = out.size(); i > from; --i) {
    if (text[i - 1] == 'o') {
      text[i - 1] = kForms[word_class];
      return;
    }
  }
}

// Writes body into out; when it does not fit whole, the digits one by one
// (flags) as far as they fit instead.
template <class Body>
int fitting(IppiText& out, const std::string& digits, int flags, Body body) {
  const size_t mark = out.size();
  IppiText whole = out.reserving(0);
  const int pieces = body(whole);
  if (!whole.refused()) return pieces;
  out.truncate(mark);
  return ippi_read_digits(out, digits.c_str(), static_cast<int>(digits.size()), flags);
}

}  // namespace

int ippi_number_words(IppiText& out, const char* digits, int length, bool ordinal) {
  int len = 0;
  while (len < length && ucs_is_digit(digits[len])) ++len;
  skip_zeros(digits, len);
  int pieces = 0;
  bool cento = false;   // "cento " was just written
  bool joined = false;  // a tens word was joined to its unit
  while (len > 3) {
    bool done = false;
    const int below = len > 9 ? 9 : len > 6 ? 6 : 3;
    const int lead = len - below;
    pieces += below == 3 ? thousands_group(out, digits, lead, ordinal, &done)
                         : big_group(out, below == 9 ? kBillions : kMillions, digits, lead, ordinal, &done);
    if (done) return pieces;
    digits += lead;
    len = below;
    skip_zeros(digits, len);
  }
  if (len == 3) {
    if (digits[0] != '1') pieces += ippi_number_words(out, digits, 1, false);
    if (digits[1] == '0' && digits[2] == '0') return pieces + out.piece(ordinal ? "centesim" : "cento ");
    pieces += out.piece("cento ");
    cento = true;
    digits += 1;
    len = 2;
    if (digits[0] == '0') {
      ++digits;
      --len;
    }
  }
  if (len == 0) return pieces;
  int value = len == 2 ? (digits[0] - '0') * 10 + (digits[1] - '0') : digits[0] - '0';
  if (cento && (value == 1 || value == 8 || value == 11 || (value >= 80 && value <= 89)) && out.ends_with("cento ")) {
    // "centuno", "centotto", "centundici", "centottanta": one word.
    out.cut(2);
    --pieces;
    cento = false;
  }
  if (value >= 20) {
    const int tens = value / 10;
    const int unit = value % 10;
    if (unit == 0) return pieces + out.piece(ordinal ? ippi_tens_ordinal_stems[tens - 2] : ippi_tens_names[tens - 2]);
    if (out.put(ippi_tens_names[tens - 2])) {
      ++pieces;
      if (unit == 1 || unit == 8) {
        out.cut(2);  // "ventuno", "ventotto"
      } else {
        out.cut(1);  // "ventidue"
        joined = true;
      }
    }
    value = unit;
  }
  if (ordinal) return pieces + out.piece(ippi_ordinal_stems[value]);
  if (!out.put(ippi_digit_names[value])) return pieces;
  if (value == 3 && (cento || joined)) out.data()[out.size() - 2] = '\xE9';  // "ventitr\xE9", "cento tr\xE9"
  return pieces + 1;
}

int ippi_read_cardinal(IppiText& out, const char* text, int word_class, bool with_de) {
  const std::string digits = number_digits(text);
  IppiText number = out.reserving(with_de ? 3 : 0);
  const size_t body_start = out.size();
  int pieces = number.group("(FW ", [&](IppiText& inner) {
    const int words =
        fitting(inner, digits, kIppiZeroInString, [&](IppiText& body) { return number_body(body, digits); });
    apply_class(inner, body_start, digits, word_class);
    return words;
  });
  if (with_de && pieces > 0) pieces += out.piece("de ");
  return pieces;
}

int ippi_read_digit_group(IppiText& out, const char* text) {
  return out.group("(FW ", [&](IppiText& inner) {
    return ucs_append_digit_names(inner.data(), inner.writable_cap(), text, ippi_digit_names);
  });
}

int ippi_read_digits(IppiText& out, const char* digits, int length, int flags) {
  int count = 0;
  for (int i = 0; i < length && digits[i] != '\0'; ++i) count += ucs_is_digit(digits[i]) ? 1 : 0;
  const bool group = count >= 2 && out.reserving(2).put("( ");
  int pieces = group ? 1 : 0;
  IppiText inner = out.reserving(group ? 2 : 0);
  int seen = 0;
  for (int i = 0; i < length && digits[i] != '\0'; ++i) {
    if (!ucs_is_digit(digits[i])) continue;
    const int d = digits[i] - '0';
    const bool last = ++seen == count;
    const char* name = (flags & kIppiLastAsOrdinal) != 0 && last           ? ippi_ordinal_stems[d]
                       : d == 0 && (flags & kIppiZeroInString) != 0 ? ippi_digit_names[20]
                                                                          : ippi_digit_names[d];
    pieces += inner.piece(name);
  }
  if (group) pieces += out.piece(") ");
  return pieces;
}

int ippi_ordinal_stem(IppiText& out, const char* text, char ending) {
  const std::string digits = number_digits(text);
  IppiText stem = out.reserving(2);
  int pieces = 0;
  if (digits.size() == 1 && digits[0] != '0') {
    pieces = stem.piece(ippi_digit_ordinal_stems[digits[0] - '1']);
  } else if (digits == "1000000") {
    pieces = stem.piece("milionesim");
  } else if (digits == "1000000000") {
    pieces = stem.piece("miliardesim");
  } else if (all_zeros(digits.c_str(), static_cast<int>(digits.size()))) {
    pieces = stem.piece(ippi_ordinal_stems[0]);
  } else {
    pieces = fitting(stem, digits, kIppiZeroInString | kIppiLastAsOrdinal, [&](IppiText& body) {
      return ippi_number_words(body, digits.c_str(), static_cast<int>(digits.size()), true);
    });
  }
  // The ending letter goes after the stem; a stem that ends with a group
  // ("( due milionesim) ") takes it inside the group.
  const size_t end = out.size();
  if (!out.put("  ")) return pieces;
  char* t = out.data();
  if (end >= 2 && t[end - 2] == ')') {
    t[end] = ')';
    t[end - 2] = ending;
  } else {
    t[end] = ending;
  }
  return pieces;
}

int ippi_read_ordinal(IppiText& out, const char* text, bool plural, bool feminine) {
  const char ending = feminine ? (plural ? 'e' : 'a') : (plural ? 'i' : 'o');
  return out.group("(FW ", [&](IppiText& stem) { return ippi_ordinal_stem(stem, text, ending); });
}

int ippi_cardinal_callback(char* out, size_t cap, const char* digits, int, int, const char*, const char*) {
  IppiText text(out, cap);
  return ippi_read_cardinal(text, digits);
}

int ippi_ordinal_callback(char* out, size_t cap, const char* digits, const char* const*, int, int) {
  IppiText text(out, cap);
  return ippi_read_ordinal(text, digits, false, false);
}
