/*
 * Decides which reading a token of digit groups takes, using flags and group values worked out
 * beforehand, and returns the result of the reader it calls. ucs_classify_digits_sapi tries the
 * families set above the normal level and passes what is left, with the same analysis, to
 * ucs_classify_digits. The first rule that applies ends the search, so the order of the tests
 * decides between readings that fit the same token. Both functions bundle their arguments in a
 * Classification, whose methods record the category and then call the reader. The date and number
 * rules report separately whether they applied and what the reader returned.
 */
#include "global/lib_ucs/ucs_classify_digits.h"

#include <cstring>

#include "global/lib_ucs/ucs_number.h"

namespace {

// Category codes.
constexpr int kCodeDate = 4;
constexpr int kCodeTime = 5;
constexpr int kCodeDuration = 6;
constexpr int kCodePhone = 8;
constexpr int kCodeNumber = 10;
constexpr int kCodeFraction = 14;

constexpr uint8_t kE3to5 = DR_E3 | DR_E4 | DR_E5;
constexpr uint8_t kE6and7 = DR_E6 | DR_E7;

// True when at least one of the bits is set. A test that needs all the bits of a mask compares the
// masked value with the mask instead, as both_decimals does.
bool has(uint8_t flags, uint8_t bits) { return (flags & bits) != 0; }
bool in(int32_t x, int32_t low, int32_t high) { return x >= low && x <= high; }
// strchr also finds the terminating NUL, so without the first test a token with no separator would
// match every set.
bool one_of(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The date orders a text can set.
constexpr const char* kDateOrders[] = {"mdy", "dmy", "ymd", "ym", "my", "dm", "md", "yr"};

// The text's date order when it is one of the known ones, else null.
const char* text_date_order(const PpxReadingMode& mode) {
  for (const char* order : kDateOrders) {
    if (ppx_mode_is(mode.date_order, order)) return order;
  }
  // Null makes ordinary_date fall back on the language's default order.
  return nullptr;
}

// The thousands separator the number tests find in e, 0 for none.
// `decimal_format`: the "dec" format also takes a lone decimal reading.
char forced_group_separator(uint8_t e, bool decimal_format) {
  // The masks leave one bit free. The comma needs 0x08 set and 0x10, 0x20 and 0x40 clear, so 0x88
  // passes and 0x48 does not. The point needs 0x10 set and 0x08, 0x20 and 0x80 clear, so 0x50
  // passes and 0x90 does not.
  if ((e & 0x78) == 0x08) return ',';
  if ((e & 0xB8) == 0x10) return '.';
  const bool both_decimals = (e & kE6and7) == kE6and7;
  if ((e & 0x38) == 0x20 && !both_decimals) return ' ';
  // One decimal reading alone is enough here; with both present the token stays ambiguous and is
  // left to the ordinary rules.
  if (decimal_format && has(e, kE6and7) && !both_decimals) return ' ';
  return '\0';
}

// One classification: the caller's arguments and the readers' calls.
struct Classification {
  char* output;
  size_t cap;
  const char** name;
  int* code;
  char* work;
  size_t work_cap;
  const char* token;
  // Held by reference, as the readers are, so a Classification must not outlive the call that
  // built it.
  const PpxReadingMode& mode;
  char decimal_char;
  const char* interval_word;
  const char* default_order;
  const DigitReaders& readers;
  int country;

  int level(PpxFamily family) const { return mode.level[family]; }

  void set_category(const char* category, int category_code) const {
    *name = category;
    *code = category_code;
  }

  int date(const char* category, const DateFields& fields) const {
    set_category(category, kCodeDate);
    return readers.date ? readers.date(output, cap, fields, readers.g, readers.h, country) : 0;
  }
  int token_reader(const char* category, int category_code, UcsTokenReader reader) const {
    set_category(category, category_code);
    return reader ? reader(output, cap, work, work_cap, token) : 0;
  }
  int date_interval(const char* category) const { return token_reader(category, kCodeDate, readers.date_interval); }
  int phone(const char* category) const { return token_reader(category, kCodePhone, readers.phone); }
  int fraction(const char* category) const { return token_reader(category, kCodeFraction, readers.fraction); }
  int time(const char* category) const {
    set_category(category, kCodeTime);
    return readers.time ? readers.time(output, cap, token, readers.g, country) : 0;
  }
  int duration(const char* category) const {
    set_category(category, kCodeDuration);
    return readers.duration ? readers.duration(output, cap, token) : 0;
  }
  int number(const char* category, char group_separator) const {
    set_category(category, kCodeNumber);
    if (!readers.number) return 0;
    return readers.number(output, cap, work, work_cap, token, readers.g, readers.h, 0, group_separator);
  }
  int postal_interval(const char* category) const {
    set_category(category, kCodeNumber);
    if (!readers.group) return 0;
    return ucs_read_number_pair(interval_word, output, cap, work, work_cap, token, readers.group);
  }
  int digit_groups(const char* category) const {
    set_category(category, kCodeNumber);
    return readers.group ? ucs_read_digit_groups(output, cap, work, work_cap, token, readers.group) : 0;
  }

  // A time of day: any time reading, or one whose first group is 1 to 12 on
  // a British voice.
  bool time_of_day(uint8_t e) const { return has(e, DR_E1) || (has(e, DR_E0) && country == UCS_COUNTRY_UK); }

  // The date of the forced rules: the fields the order names take the
  // token's groups in turn, whole. False when a group does not fit its field.
  bool forced_date_fields(const char* order, DateFields& fields) const {
    // Fields the order does not name stay zero: "md" leaves the year empty.
    fields = DateFields{};
    size_t offset = 0;
    for (const char* letter = order; *letter != '\0'; ++letter) {
      // Letters that name no field take no group, so "yr" reads one group as the year and skips
      // the "r".
      if (!one_of(*letter, "dmy")) continue;
      while (token[offset] != '\0' && !ucs_is_digit(token[offset])) ++offset;
      const size_t start = offset;
      while (ucs_is_digit(token[offset])) ++offset;
      // With "mdy", 12/25/1999 gives month 12, day 25 and year 1999. A three-digit group in the
      // month's place ends the walk with the earlier fields already set, so the caller must drop
      // the record on false.
      if (!ucs_date_set_field(fields, *letter, token + start, offset - start)) return false;
    }
    return true;
  }
};

// Forced rule of the dates (date level "+" and above). Returns true and the
// reader's result when a date category applies.
bool forced_date(const Classification& c, const DigitReadings& r, int* result) {
  struct OrderRule {
    const char* order;
    bool applies;
    const char* category;
  };
  const OrderRule rules[] = {
      {"mdy", has(r.flag_f, DR_F2), "_SAPI_DATE_MDY_"}, {"dmy", has(r.flag_f, DR_F3), "_SAPI_DATE_DMY_"},
      {"ymd", has(r.flag_f, DR_F4), "_SAPI_DATE_YMD_"}, {"ym", has(r.flag_f, DR_F5), "_SAPI_DATE_YM_"},
      {"my", has(r.flag_f, DR_F6), "_SAPI_DATE_MY_"},   {"dm", has(r.flag_f, DR_F7), "_SAPI_DATE_DM_"},
      {"md", has(r.flag_k, DR_K0), "_SAPI_DATE_MD_"},   {"yr", has(r.flag_k, DR_K1), "_SAPI_DATE_YR_"},
  };
  const char* order = nullptr;
  const char* category = nullptr;
  for (const OrderRule& rule : rules) {
    // Both conditions are needed: the analysis must allow the order and the text must ask for it.
    // The loop runs on after a match, so a later match would replace an earlier one.
    if (rule.applies && ppx_mode_is(c.mode.date_order, rule.order)) {
      order = rule.order;
      category = rule.category;
    }
  }
  // These readings do not depend on the order the text sets. They are tried only when no rule
  // above matched.
  if (category == nullptr) {
    if (has(r.flag_k, DR_K2)) {
      order = "m";
      category = "_SAPI_DATE_M_";
    } else if (has(r.flag_k, DR_K3)) {
      order = "d";
      category = "_SAPI_DATE_D_";
    } else if (has(r.flag_k, DR_K6)) {
      *result = c.date_interval("_SAPI_DATE_INTERVAL_");
      return true;
    } else {
      return false;
    }
  }
  DateFields fields;
  // A group too long for its field gives up the forced date before any category is set, so the
  // later families still get their turn.
  if (!c.forced_date_fields(order, fields)) return false;
  *result = c.date(category, fields);
  return true;
}

// Forced rule of the numbers (number level "+" and above).
bool forced_number(const Classification& c, const DigitReadings& r, int* result) {
  const PpxReadingMode& mode = c.mode;
  if (ppx_mode_is(mode.number_format, "frc") && has(r.flag_f, DR_F0)) {
    *result = c.fraction("_SAPI_FRACTION_");
    return true;
  }
  // These formats have no forced rule here; returning false leaves the token to the rules that
  // follow.
  if (ppx_mode_is(mode.number_format, "crd") || ppx_mode_is(mode.number_format, "dig") ||
      ppx_mode_is(mode.number_format, "ord")) {
    return false;
  }
  const bool decimal_format = ppx_mode_is(mode.number_format, "dec");
  const char separator = forced_group_separator(r.flag_e, decimal_format);
  if (separator == '\0') return false;
  *result = c.number(decimal_format ? "_SAPI_DECIMAL_NUMBER_" : "_SAPI__NUMBER_", separator);
  return true;
}

// At date level "*" a date that stands must also look like one.
bool plausible_date(const DigitReadings& r, const DateFields& date) {
  const char first = static_cast<char>(r.first_separator);
  if (r.group_count == 2 && r.separator_runs == 1) {
    if (first == '.' || first == ' ' || first == ':' || first == '-') return false;
    // With a slash, 5/12 fails here because 12 lies between 10 and 67, while 12/5 and 5/99 pass.
    // 3/4 fails on the next line unless DR_K7 or DR_Q0 is set.
    if (in(r.value2, 10, 67)) return false;
    return !(r.value1 <= 9 && r.value2 <= 9 && !has(r.flag_k, DR_K7) && !has(r.flag_q, DR_Q0));
  }
  if (r.group_count == 3 && r.separator_runs == 2 && has(r.flag_k, DR_K4)) {
    if (first == '/') return true;
    if (!one_of(first, "-. ")) return false;
    // DR_K7, DR_Q0 and DR_Q1 each stand in for a value above 9, in the first, second and third
    // group.
    const bool two_digit_groups = (has(r.flag_k, DR_K7) || r.value1 > 9) && (has(r.flag_q, DR_Q0) || r.value2 > 9) &&
                                  (has(r.flag_q, DR_Q1) || r.value3 > 9);
    const bool full_year = in(date.year_value, 1900, 2099);
    // 25-12-99 passes because all its groups exceed 9 and 99 lies between 68 and 99; 25-12-45 does
    // not. With smaller groups the year must be full and the separator not a blank, so 5.3.2001
    // passes and 5 3 2001 needs the flags.
    if (two_digit_groups && (in(date.year_value, 68, 99) || full_year)) return true;
    return one_of(first, "-.") && full_year;
  }
  return true;
}

// Ordinary rule of the dates; true when it named a category.
bool ordinary_date(const Classification& c, const DigitReadings& r, int* result) {
  const uint8_t date_bits_f = DR_F2 | DR_F3 | DR_F4 | DR_F5 | DR_F6 | DR_F7;
  const uint8_t date_bits_k = DR_K0 | DR_K1 | DR_K2 | DR_K3 | DR_K6;
  // A token with any of the flags DR_E3 to DR_E5 is kept from the date rules even if date flags
  // are set too.
  if (has(r.flag_e, kE3to5) || !(has(r.flag_f, date_bits_f) || has(r.flag_k, date_bits_k))) return false;
  const char* order = text_date_order(c.mode);
  DateFields date = ucs_parse_date(c.token, order ? order : c.default_order);
  // Each order the parser can choose contains a month, so a zero month means that it found no
  // date.
  bool stands = date.month_value != 0;
  if (stands && c.level(PPX_D) == PPX_LEVEL_NORMAL) stands = plausible_date(r, date);
  // A lone 1999 arrives here without a month, because the parser finds no second group to go with
  // the year.
  if (!stands && r.group_count == 1 && r.separator_runs == 0 && in(r.value1, 1900, 2099)) {
    date = DateFields{};
    stands = true;
  }
  if (stands) {
    *result = c.date("_DATES_", date);
    return true;
  }
  // The interval is tried only after the token has failed as a single date.
  if (has(r.flag_k, DR_K6)) {
    *result = c.date_interval("_DATE_INTERVAL_");
    return true;
  }
  return false;
}

// Ordinary rule of the numbers; true when it named a category.
bool ordinary_number(const Classification& c, const DigitReadings& r, int* result) {
  const uint8_t e = r.flag_e;
  const char d = c.decimal_char;
  const char first = static_cast<char>(r.first_separator);
  const bool both_decimals = (e & kE6and7) == kE6and7;
  // The first three tests use the masks of forced_group_separator, but a comma or point that is
  // the language's decimal character is not taken as a thousands separator. With all five upper
  // bits set, the first separator decides: where the decimal character is a point, a comma gives a
  // cardinal grouped by commas and a point gives a real number. The last test accepts two groups
  // around one separator; a point in a decimal-comma language also needs a nonzero second group
  // and a country other than France.
  if ((e & 0x78) == 0x08 && d != ',') {
    *result = c.number("_REAL_NUMBER_", ',');
  } else if ((e & 0xB8) == 0x10 && d != '.') {
    *result = c.number("_REAL_NUMBER_", '.');
  } else if ((e & 0x38) == 0x20 && !both_decimals) {
    *result = c.number("_REAL_NUMBER_", ' ');
  } else if ((e & 0xF8) == 0xF8) {
    *result = first != d ? c.number("_CARDINAL_", first) : c.number("_REAL_NUMBER_", ' ');
  } else if (both_decimals && !has(e, kE3to5) && has(r.flag_k, DR_K4) && r.group_count == 2 && r.separator_runs == 1 &&
             ((d == '.' && first == '.') || (d == ',' && first == ',') || (d == '.' && first == ',') ||
              (d == ',' && first == '.' && r.value2 != 0 && c.country != UCS_COUNTRY_FRANCE))) {
    *result = c.number("_REAL_NUMBER_", ' ');
  } else {
    return false;
  }
  return true;
}

// The first form ends in three and four digits joined by a hyphen or blank, as in 555-1234, for
// any country. The second is French: five groups, the last of two digits after a point or blank,
// with both flags set.
bool telephone_number(const Classification& c, const DigitReadings& r) {
  const char last = static_cast<char>(r.last_separator);
  if (r.last_length == 4 && r.before_last_length == 3 && (last == '-' || last == ' ')) return true;
  return c.country == UCS_COUNTRY_FRANCE && has(r.flag_k, DR_K4) && has(r.flag_q, DR_Q2) &&
         (last == '.' || last == ' ') && r.last_length == 2 && r.group_count == 5;
}

}  // namespace

int ucs_classify_digits_sapi(char* output, size_t cap, const char** name, int* code, char* work, size_t work_cap,
                             const char* token, const PpxReadingMode& mode, char decimal_char,
                             const char* interval_word, const char* default_order, const DigitReaders& readers,
                             int country) {
  *name = "";
  *code = 0;
  const DigitReadings r = ucs_digit_readings(work, work_cap, token);
  if (r.group_count == 0) return 0;
  const Classification c{output, cap,          name,          code,          work,    work_cap, token,
                         mode,   decimal_char, interval_word, default_order, readers, country};
  int result = 0;
  // The boolean ends the search, not the result: a reader that returns 0 still settles the
  // category.
  if (c.level(PPX_D) > PPX_LEVEL_NORMAL && forced_date(c, r, &result)) return result;
  if (c.level(PPX_H) > PPX_LEVEL_NORMAL) {
    // Durations are forced only at the highest level, whereas a time of day needs just a level
    // above normal.
    if (c.level(PPX_H) == PPX_LEVEL_MAX && has(r.flag_e, DR_E2)) return c.duration("_SAPI_DURATION_");
    if (c.time_of_day(r.flag_e)) return c.time("_SAPI_HOUR_");
  }
  if (c.level(PPX_N) > PPX_LEVEL_NORMAL && forced_number(c, r, &result)) return result;
  if (c.level(PPX_A) > PPX_LEVEL_NORMAL && has(r.flag_k, DR_K5)) return c.postal_interval("_SAPI_POSTAL_INTERVAL_");
  // The readings are passed along so that the token is not analysed a second time.
  return ucs_classify_digits(output, cap, name, code, work, work_cap, token, mode, decimal_char, interval_word,
                             default_order, readers, country, r);
}

int ucs_classify_digits(char* output, size_t cap, const char** name, int* code, char* work, size_t work_cap,
                        const char* token, const PpxReadingMode& mode, char decimal_char, const char* interval_word,
                        const char* default_order, const DigitReaders& readers, int country, const DigitReadings& r) {
  *name = "";
  *code = 0;
  if (r.group_count == 0) return 0;
  const Classification c{output, cap,          name,          code,          work,    work_cap, token,
                         mode,   decimal_char, interval_word, default_order, readers, country};
  const char first = static_cast<char>(r.first_separator);
  int result = 0;
  if (c.level(PPX_N) > PPX_LEVEL_LOW && has(r.flag_f, DR_F1)) return c.fraction("_FRACTION_");
  // Colon tokens are tested as times ahead of the dates; times with other separators wait until
  // the date rules have declined.
  if (c.level(PPX_H) > PPX_LEVEL_LOW && has(r.flag_k, DR_K4) && first == ':') {
    if (has(r.flag_e, DR_E2)) return c.duration("_DURATION_");
    if (c.time_of_day(r.flag_e)) return c.time("_HOUR_");
  }
  if (c.level(PPX_D) > PPX_LEVEL_LOW && ordinary_date(c, r, &result)) return result;
  // At the normal level a blank, hyphen, point or slash is too weak a sign of a time, so such
  // tokens go on to the number rules. Above that level any separator will do.
  if (c.level(PPX_H) > PPX_LEVEL_LOW && !(c.level(PPX_H) == PPX_LEVEL_NORMAL && one_of(first, " -./"))) {
    if (has(r.flag_e, DR_E2)) return c.duration("_DURATION_");
    if (c.time_of_day(r.flag_e)) return c.time("_HOUR_");
  }
  if (c.level(PPX_N) > PPX_LEVEL_LOW && ordinary_number(c, r, &result)) return result;
  if (c.level(PPX_T) > PPX_LEVEL_LOW && telephone_number(c, r)) return c.phone("_NUMBER_PHONE_");
  // More than two separator runs are needed, so a token with two never counts as a list.
  if (c.level(PPX_N) > PPX_LEVEL_LOW && has(r.flag_k, DR_K4) && first != '.' && r.separator_runs > 2) {
    return c.digit_groups("_CARDINAL_LIST_");
  }
  // No family level guards what follows except the postal one, so an interval is read even with
  // the number level at its lowest.
  if (!has(r.flag_k, DR_K5)) return 0;
  // Reached only when this function is called directly, since ucs_classify_digits_sapi has already
  // returned for the same level and flag.
  if (c.level(PPX_A) > PPX_LEVEL_NORMAL) return c.postal_interval("_POSTAL_INTERVAL_");
  if (first == '.') return 0;
  return c.digit_groups("_CARDINAL_INTERVAL_");
}
