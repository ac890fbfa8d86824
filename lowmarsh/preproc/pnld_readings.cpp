// The texts the Dutch main scanner sends around numbers (pnld_readings.h).
#include "lowmarsh/preproc/pnld_readings.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "global/lib_ucs/ucs_roman.h"
#include "lowmarsh/preproc/pnld_texts.h"

namespace {

const std::string kDegreeSign = "\xB0";
const char kSuperTwo = '\xB2';
const char kSuperThree = '\xB3';

// A text word of the scanners' table without its closing blank.
std::string word(PnldWord w) {
  std::string text = pnld_words[w];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

std::string trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The numeric value of a Dutch number text: "." groups thousands, ","
// starts the decimals.
double number_value(const std::string& text) {
  std::string plain;
  for (char c : text) {
    if (is_digit(c)) plain.push_back(c);
    if (c == ',') plain.push_back('.');
  }
  return std::strtod(plain.c_str(), nullptr);
}

// The length unit a square or cubic unit is built on (m, km, cm, dm, mm).
std::string length_word(const std::string& prefix) {
  if (prefix.empty()) return word(PNLD_METER);
  if (prefix == "k") return word(PNLD_KILOMETER);
  if (prefix == "d") return word(PNLD_DECIMETER);
  if (prefix == "c") return word(PNLD_CENTIMETER);
  if (prefix == "m") return word(PNLD_MILLIMETER);
  return "";
}

// m², km2, cm³ ...: "vierkante meter", "kubieke centimeter".
std::string area_or_volume(const std::string& unit) {
  if (unit.size() < 2 || unit.size() > 3) return "";
  const char power = unit.back();
  const bool square = power == '2' || power == kSuperTwo;
  const bool cubic = power == '3' || power == kSuperThree;
  if ((!square && !cubic) || unit[unit.size() - 2] != 'm') return "";
  const std::string base = length_word(unit.substr(0, unit.size() - 2));
  if (base.empty()) return "";
  return word(square ? PNLD_SQUARE : PNLD_CUBIC) + " " + base;
}

std::string degrees(const std::string& unit, bool singular) {
  const std::string scale = unit.substr(kDegreeSign.size());
  std::string words = word(singular ? PNLD_DEGREE : PNLD_DEGREES);
  if (scale == "C") return words + " " + word(PNLD_CELSIUS);
  if (scale == "F") return words + " " + word(PNLD_FAHRENHEIT);
  return scale.empty() ? words : "";
}

// The digit groups of a text, split at anything that is not a digit; a
// leading plus stays with the first group.
std::vector<std::string> digit_groups(const std::string& text) {
  std::vector<std::string> groups;
  std::string group;
  for (char c : text) {
    if (is_digit(c) || (c == '+' && groups.empty() && group.empty())) {
      group.push_back(c);
    } else if (!group.empty()) {
      groups.push_back(group);
      group.clear();
    }
  }
  if (!group.empty()) groups.push_back(group);
  return groups;
}

// A subscriber's digits in pairs, three first when their count is odd.
std::string in_pairs(const std::string& digits) {
  std::string out;
  size_t at = 0;
  if (digits.size() % 2 == 1) {
    out = digits.substr(0, 3);
    at = 3;
  }
  for (; at < digits.size(); at += 2) out += (out.empty() ? "" : " ") + digits.substr(at, 2);
  return out;
}

// The currency word of a sign or code; "" when the text is none.
std::string currency_word(const std::string& text) {
  if (text == "\x80" || text == "EUR" || text == "Euro" || text == "euro") return word(PNLD_EURO);
  if (text == "$" || text == "USD") return word(PNLD_DOLLAR);
  if (text == "\xA3" || text == "GBP") return word(PNLD_POUND);
  if (text == "\xA5") return word(PNLD_YEN);
  if (text == "HFL" || text == "Hfl" || text == "hfl" || text == "fl" || text == "Fl") return word(PNLD_GUILDER);
  if (text == "DM") return word(PNLD_MARK);
  if (text == "FF" || text == "BF") return word(PNLD_FRANC);
  return "";
}

std::string scale_word(std::string text) {
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "mln" || text == "miljoen") return word(PNLD_MILLION);
  if (text == "mld" || text == "mrd" || text == "miljard") return word(PNLD_BILLION);
  return "";
}

}  // namespace

bool pnld_is_one(const std::string& number) {
  const size_t sign = !number.empty() && (number[0] == '-' || number[0] == '+') ? 1 : 0;
  return number.compare(sign, std::string::npos, "1") == 0;
}

std::string pnld_unit_words(const std::string& written, bool singular) {
  const std::string unit = without_blanks(written);
  if (unit == "m") return word(PNLD_METER);
  if (unit == "l") return word(PNLD_LITER);
  if (unit == "g") return word(PNLD_GRAM);
  if (unit == "h") return word(PNLD_HOURS);
  if (unit == "min" || unit == "min.") return word(singular ? PNLD_MINUTE : PNLD_MINUTES);
  if (unit == "s" || unit == "sec" || unit == "sec.") return word(singular ? PNLD_SECOND : PNLD_SECONDS);
  if (unit == "km/u" || unit == "km/h") return word(PNLD_KM_PER_HOUR);
  if (unit == "m/s") return word(PNLD_M_PER_SECOND);
  if (unit == "x" || unit == "X" || unit == "\xD7") return word(PNLD_TIMES);
  if (unit.compare(0, kDegreeSign.size(), kDegreeSign) == 0) return degrees(unit, singular);
  return area_or_volume(unit);
}

std::string pnld_power_words(char superscript) {
  if (superscript == kSuperTwo) return word(PNLD_SQUARED);
  if (superscript == kSuperThree) return word(PNLD_CUBED);
  return "";
}

std::string pnld_quarter_text(const std::string& match) {
  const std::string text = without_blanks(match);
  if (text.empty()) return "";
  const std::string fraction = word(text.back() == '\xBC' ? PNLD_QUARTER : PNLD_THREE_FOURTHS);
  const std::string whole = text.substr(0, text.size() - 1);
  if (whole.empty()) return fraction;
  return whole + " " + word(PNLD_AND) + " " + fraction;
}

PnldDashPair pnld_dash_pair(const std::string& first, const std::string& second) {
  const double a = number_value(first);
  const double b = number_value(second);
  const bool whole = first.find(',') == std::string::npos && second.find(',') == std::string::npos;
  const bool short_pair = first.size() <= 2 && second.size() <= 2;
  if (whole && short_pair && a >= 1 && a <= 31 && b >= 1 && b <= 12) {
    const bool leading_zero = (first.size() == 2 && first[0] == '0') || (second.size() == 2 && second[0] == '0');
    if (leading_zero || (a > b && a >= 10)) return PnldDashPair::kDate;
  }
  return a < b ? PnldDashPair::kRange : PnldDashPair::kApart;
}

std::string pnld_range_text(const std::string& first, const std::string& second) {
  return first + " " + word(PNLD_UNTIL) + " " + second;
}

std::string pnld_slash_date(const std::string& match) {
  std::vector<std::string> groups = digit_groups(match);
  if (groups.size() < 2) return match;
  if (groups[0].size() == 4 && groups.size() == 3) std::swap(groups[0], groups[2]);  // year-month-day
  std::string month = groups[1];
  if (month.size() == 1) month = "0" + month;
  std::string date = groups[0] + "/" + month;
  if (groups.size() == 3) date += "/" + groups[2];
  return date;
}

std::string pnld_phone_text(const std::string& match) {
  const std::vector<std::string> groups = digit_groups(match);
  if (groups.empty()) return match;
  std::string out;
  for (size_t i = 0; i + 1 < groups.size(); ++i) out += groups[i] + " ";
  if (!out.empty()) out += ", ";
  return out + in_pairs(groups.back());
}

std::string pnld_millions_text(const std::string& match) {
  std::string amount;
  std::string currency;
  std::string scale;
  size_t at = 0;
  while (at < match.size()) {
    const char c = match[at];
    if (is_digit(c) || ((c == ',' || c == '.') && !amount.empty() && scale.empty() && at + 1 < match.size() &&
                        is_digit(match[at + 1]))) {
      amount.push_back(c);
      ++at;
    } else if ((c == '-' || c == '\x96') && !amount.empty() && scale.empty()) {
      // A range of amounts: anderhalf tot twee miljoen.
      while (!amount.empty() && amount.back() == ' ') amount.pop_back();
      amount += " " + word(PNLD_UNTIL) + " ";
      ++at;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      size_t end = at;
      while (end < match.size() && ((match[end] >= 'A' && match[end] <= 'Z') || (match[end] >= 'a' && match[end] <= 'z') ||
                                    match[end] == '.')) {
        ++end;
      }
      const std::string token = match.substr(at, end - at);
      if (!scale_word(token).empty()) {
        scale = scale_word(token);
      } else {
        currency = currency_word(token);
      }
      at = end;
    } else if (c == '\x80' || c == '$' || c == '\xA3' || c == '\xA5') {
      currency = currency_word(std::string(1, c));
      ++at;
    } else {
      ++at;
    }
  }
  std::string out = amount + " " + scale;
  if (!currency.empty()) out += " " + currency;
  return out;
}

std::string pnld_money_range_text(const std::string& match) {
  size_t at = 0;
  while (at < match.size() && !is_digit(match[at])) ++at;
  std::string currency = match.substr(0, at);
  while (!currency.empty() && (currency.back() == ' ' || currency.back() == '\t')) currency.pop_back();
  const std::string amounts = match.substr(at);
  const size_t dash = amounts.find_first_of("-\x96");
  const std::string first = trimmed(amounts.substr(0, dash));
  // The currency written again before the second amount (EUR 5 - EUR 10).
  std::string second = trimmed(amounts.substr(dash + 1));
  size_t digits = 0;
  while (digits < second.size() && !is_digit(second[digits])) ++digits;
  second = trimmed(second.substr(digits));
  if (amounts.find(',') == std::string::npos) return pnld_range_text(first, second) + " " + currency_word(currency);
  return pnld_range_text(currency + first, currency + second);
}

std::string pnld_regnal_text(const std::string& numeral) {
  const int32_t value = ucs_roman_value(numeral.c_str());
  if (value <= 0) return "";
  return word(PNLD_THE) + " " + std::to_string(value) + "e";
}
