/*
 * Turns the digit groups of a token into a day, a month and a year. ucs_parse_date splits the
 * token, lets the check for two or three fields choose an order, and then fills the fields by
 * walking that order beside the groups. The checks go first by values that can only be a year or
 * cannot be a month, and use the caller's order where a choice remains. If a step fails, the
 * result is an all-zero record.
 */
#include "global/lib_ucs/ucs_date.h"

#include <cstring>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_number.h"

namespace {

bool is(const char* order, const char* value) { return std::strcmp(order, value) == 0; }

// A field that can only be a year: 0, above 31 or longer than two digits.
bool year_field(int32_t value, int32_t length) { return value == 0 || value > 31 || length > 2; }

// Records the chosen order unless it puts a value above 12 in the month.
bool choose(DateSplit& split, const char* order) {
  // The position of "m" in the order is also the index of its group: "dmy" over 25, 13, 1999 tests
  // 13 and is refused.
  const char* month = std::strchr(order, 'm');
  if (month != nullptr && split.value[month - order] > 12) return false;
  kvx::bounded_copy(split.order, sizeof split.order, order);
  return true;
}

// A two-letter order that the two values cannot follow.
bool two_letter_misfit(const char* order, int32_t x1, int32_t x2) {
  // 13/5 cannot follow "md", as 13 is no month, but it can follow "dm". A year letter never
  // misfits.
  const auto misfit = [](char letter, int32_t x) { return (letter == 'm' && x > 12) || (letter == 'd' && x > 31); };
  return std::strlen(order) == 2 && (misfit(order[0], x1) || misfit(order[1], x2));
}

}  // namespace

bool ucs_date_set_field(DateFields& date, char letter, const char* digits, size_t length) {
  const int32_t value = ucs_atoi_n(digits, length);
  switch (letter) {
    case 'd':
      // The length limits also keep the casts within range: two digits reach 99 at most and four
      // reach 9999.
      if (length > 2) return false;
      kvx::bounded_copy_n(date.day, sizeof date.day, digits, length);
      date.day_value = static_cast<uint8_t>(value);
      return true;
    case 'm':
      if (length > 2) return false;
      kvx::bounded_copy_n(date.month, sizeof date.month, digits, length);
      date.month_value = static_cast<uint8_t>(value);
      return true;
    case 'y':
      if (length > 4) return false;
      kvx::bounded_copy_n(date.year, sizeof date.year, digits, length);
      date.year_value = static_cast<int16_t>(value);
      return true;
    default:
      return true;
  }
}

bool ucs_split_date(DateSplit& split, const char* token) {
  split = DateSplit{};
  int groups = 0;
  size_t offset = 0;
  while (groups < 3) {
    // One byte more than a field holds tells a group that is too long.
    char group[sizeof split.digits[0] + 1];
    const size_t next = ucs_first_digits(group, sizeof group, token + offset);
    size_t length = std::strlen(group);
    if (length == 0) break;
    if (length >= sizeof split.digits[0]) return false;
    const char* digits = group;
    // "05" becomes "5" with length 1, and "00" becomes "0", which then counts as a year.
    if (length == 2 && group[0] == '0') {
      ++digits;
      length = 1;
    }
    kvx::bounded_copy(split.digits[groups], sizeof split.digits[0], digits);
    split.length[groups] = static_cast<int32_t>(length);
    split.value[groups] = ucs_atoi_n(digits, length);
    ++groups;
    offset += next;
  }
  // Tokens with fewer than three groups go to the two-field check, where a missing group has value
  // and length 0. Groups after the third are ignored.
  split.field_count = groups == 3 ? 3 : 2;
  return true;
}

bool ucs_check_date2(DateSplit& split, const char* order) {
  const int32_t x1 = split.value[0], x2 = split.value[1];
  const int32_t l1 = split.length[0], l2 = split.length[1];
  if (two_letter_misfit(order, x1, x2)) return false;
  // 1999/5 becomes "ym" and 5/1999, on the next line, "my", unless the caller's order says the
  // reverse.
  if (year_field(x1, l1)) return x2 >= 1 && x2 <= 12 && l2 <= 2 && !is(order, "my") && choose(split, "ym");
  if (x2 == 0 || l2 > 2) return x1 <= 12 && !is(order, "ym") && choose(split, "my");
  if (is(order, "ym") || is(order, "my")) return choose(split, order);
  if (x1 > 12 && x2 > 12) return false;
  if (is(order, "dm") || is(order, "md")) return choose(split, order);
  if (is(order, "mdy")) return x1 <= 12 && choose(split, "md");
  if (is(order, "dmy")) {
    // Under "dmy", 5/11 is day and month, while 5/10 and 5/45 are month and year.
    if (x1 <= 12 && std::strcmp(split.digits[1], "10") == 0) return choose(split, "my");
    return choose(split, x2 <= 12 ? "dm" : "my");
  }
  // Under "ymd", 5/20 is month and day, and 20/5 is year and month.
  if (is(order, "ymd")) return choose(split, x1 <= 12 ? "md" : "ym");
  return false;
}

bool ucs_check_date3(DateSplit& split, const char* order) {
  const int32_t x1 = split.value[0], x2 = split.value[1], x3 = split.value[2];
  const int32_t l1 = split.length[0], l2 = split.length[1], l3 = split.length[2];
  const size_t order_length = std::strlen(order);
  if (x1 > 12 && x2 > 12 && x3 > 12) return false;
  if (year_field(x1, l1)) {
    if (x2 == 0 || l2 > 2 || x3 == 0 || l3 > 2) return false;
    // 1999-13-5 can only be "ydm" and 1999-5-13 only "ymd"; the caller's order matters when both
    // values are 12 or less.
    if (x2 > 12) return x3 <= 12 && choose(split, "ydm");
    if (x3 > 12) return choose(split, "ymd");
    if (order_length != 2 && order_length != 3) return false;
    return choose(split, order[0] == 'y' && order[1] != 'm' ? "ydm" : "ymd");
  }
  // No three-field order has the year in the middle, so the second value must fit a day or a
  // month.
  if (x2 == 0 || x2 > 31 || l2 > 2) return false;
  if (year_field(x3, l3)) {
    if (x1 > 12) return x2 <= 12 && choose(split, "dmy");
    if (x2 > 12) return choose(split, "mdy");
    // For 5/6/1999 the month comes first under "mdy" and "ymd", and the day under the other full
    // orders.
    if (order_length == 3) {
      if (order[2] == 'y') return choose(split, order[0] == 'm' ? "mdy" : "dmy");
      return choose(split, order[2] == 'm' ? "dmy" : "mdy");
    }
    if (order_length == 2) {
      if (order[1] == 'y') return choose(split, order[0] == 'm' ? "dmy" : "mdy");
      if (order[1] == 'm') return choose(split, order[0] == 'y' ? "mdy" : "dmy");
      return choose(split, order[0] == 'y' ? "dmy" : "mdy");
    }
    return false;
  }
  // Three values from 1 to 31 of at most two digits.
  if (order_length == 0 || is(order, "yr")) return false;
  if (is(order, "mdy") || is(order, "dmy") || is(order, "ymd")) return choose(split, order);
  // With a two-letter order at least two values must be able to be a month, so 20/5/25 makes no
  // date.
  if ((x1 <= 12) + (x2 <= 12) + (x3 <= 12) == 1) return false;
  if (x1 == x2 && x2 == x3) return choose(split, "dmy");
  if (is(order, "ym") || is(order, "md")) return choose(split, "ymd");
  if (is(order, "my") || is(order, "dm")) return choose(split, "dmy");
  return false;
}

DateFields ucs_date_fields(const DateSplit& split) {
  DateFields date{};
  for (size_t i = 0; i < 3 && split.order[i] != '\0'; ++i) {
    const char letter = split.order[i];
    const char* digits = split.digits[i];
    if (letter != 'y' && digits[0] == '0' && digits[1] != '\0') ++digits;
    // One group that does not fit discards the whole record, so callers never see a partly filled
    // date.
    if (!ucs_date_set_field(date, letter, digits, std::strlen(digits))) return DateFields{};
  }
  return date;
}

DateFields ucs_parse_date(const char* token, const char* order) {
  // The checks compare and measure the order as a string, so null becomes an empty preference.
  if (order == nullptr) order = "";
  DateSplit split;
  if (!ucs_split_date(split, token)) return DateFields{};
  const bool dated = split.field_count == 3 ? ucs_check_date3(split, order) : ucs_check_date2(split, order);
  return dated ? ucs_date_fields(split) : DateFields{};
}
