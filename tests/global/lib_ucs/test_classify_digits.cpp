// The digit classifier over the example tokens: category, code, the reader
// called and what it was handed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "date_expect.h"
#include "global/lib_ucs/ucs_classify_digits.h"

namespace {

// What the readers were handed during one classification.
struct ReaderLog {
  std::string reader;
  std::string handed;  // token or digits the reader read
  char group_separator = '\0';
  DateFields date{};
  void* g = nullptr;
  void* h = nullptr;
};

// The readers are plain functions and most get no context pointer, so they find the current log
// through this global. The test sets it just before the classification and clears it after, and a
// logging reader called outside that span would dereference null.
ReaderLog* g_log = nullptr;
// Differs from the 0 expected when no reader is called, so the test can tell that the classifier
// passes the reader's result back.
constexpr int kReaderResult = 7;

int log_call(const char* reader, const char* handed) {
  // A second call in one classification leaves a joined name such as "date+number", which matches
  // no expected reader, so calling two readers fails the case.
  if (!g_log->reader.empty()) g_log->reader += "+";
  g_log->reader += reader;
  g_log->handed = handed;
  return kReaderResult;
}

int date_reader(char*, size_t, const DateFields& date, void* g, void* h, int) {
  // The fields arrive by reference, so they are copied to be checked after the classifier has
  // returned.
  g_log->date = date;
  g_log->g = g;
  g_log->h = h;
  return log_call("date", "");
}
int date_interval_reader(char*, size_t, char*, size_t, const char* token) { return log_call("interval", token); }
int time_reader(char*, size_t, const char* token, void*, int) { return log_call("time", token); }
int duration_reader(char*, size_t, const char* token) { return log_call("duration", token); }
int phone_reader(char*, size_t, char*, size_t, const char* token) { return log_call("phone", token); }
int fraction_reader(char*, size_t, char*, size_t, const char* token) { return log_call("fraction", token); }
int number_reader(char*, size_t, char*, size_t, const char* token, void*, void*, int, char separator) {
  g_log->group_separator = separator;
  return log_call("number", token);
}
// Appends the digits in angle brackets and leaves the log alone, since one token may call it
// several times. For "3/7" it adds "<3>" and then "<7>"; the blanks and the word between groups
// come from the classifier. The 2 in the size check is for the brackets, and the strict comparison
// leaves room for the terminator.
int group_reader(char* output, size_t cap, const char* digits, int, int, const char*, const char*) {
  if (std::strlen(output) + std::strlen(digits) + 2 < cap) {
    std::strcat(output, "<");
    std::strcat(output, digits);
    std::strcat(output, ">");
  }
  return 1;
}

// Only the addresses of these two matter: the date reader must receive the same pointers that were
// put in kReaders.
int g_cookie_g;
int g_cookie_h;

const DigitReaders kReaders{date_reader,     date_interval_reader, time_reader,  duration_reader, phone_reader,
                            fraction_reader, number_reader,        group_reader, &g_cookie_g,     &g_cookie_h};

// Starts from level 2 and empty placeholders, so a case names only what it changes: {.h = 3}
// touches the hour level alone.
struct ModeCase {
  int d = 2, h = 2, n = 2, t = 2, a = 2;
  const char* order = "";
  const char* format = "";
};

// The cases fill this by position, so a date case must write a 0 for the separator before its
// expected day, month and year.
struct ClassifyCase {
  const char* token;
  ModeCase mode;
  char decimal;
  int country;
  const char* name;
  int code;
  const char* reader;     // "" when none is called; "groups" for the group reader's output
  char separator = '\0';  // the number reader's group separator
  DateExpect date = {};
};

// GoogleTest prints parameters with this operator, so a failing case shows its token instead of a
// dump of bytes.
std::ostream& operator<<(std::ostream& os, const ClassifyCase& c) { return os << '"' << c.token << '"'; }

PpxReadingMode make_mode(const ModeCase& mode_case) {
  // The families that ModeCase does not carry keep their default levels. The order and format
  // texts are copied unchecked and must fit the fields of the mode.
  PpxReadingMode mode = ppx_default_reading_mode;
  mode.level[PPX_D] = mode_case.d;
  mode.level[PPX_H] = mode_case.h;
  mode.level[PPX_N] = mode_case.n;
  mode.level[PPX_T] = mode_case.t;
  mode.level[PPX_A] = mode_case.a;
  std::strcpy(mode.date_order, mode_case.order);
  std::strcpy(mode.number_format, mode_case.format);
  return mode;
}

class ClassifyDigits : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyDigits, NamesCategoryAndCallsReader) {
  const ClassifyCase& c = GetParam();
  ReaderLog log;
  g_log = &log;
  // Must start empty because group_reader appends to it. The null name and the code -1 below match
  // no expected value, so the classifier has to set both even when it finds no category.
  char output[1024] = "";
  char work[64] = "";
  const char* name = nullptr;
  int code = -1;
  // "to" appears between postal groups, as in "<94000> to <94100>". "mdy" is the order used when
  // the mode gives none, so "12/05" becomes day 5, month 12.
  const int result = ucs_classify_digits_sapi(output, sizeof output, &name, &code, work, sizeof work, c.token,
                                              make_mode(c.mode), c.decimal, "to", "mdy", kReaders, c.country);
  g_log = nullptr;
  EXPECT_STREQ(name, c.name);
  EXPECT_EQ(code, c.code);
  const std::string reader = c.reader;
  if (reader.empty()) {
    EXPECT_EQ(log.reader, "");
    EXPECT_EQ(result, 0);
  } else if (reader.rfind("groups", 0) == 0) {
    // group_reader does not log, so its use shows only in the output. "groups:" is seven
    // characters long, and the rest is the exact text expected, including the blank after the last
    // group where there is one.
    EXPECT_EQ(log.reader, "");
    EXPECT_EQ(std::string(output), reader.substr(7));
  } else {
    EXPECT_EQ(log.reader, reader);
    EXPECT_EQ(result, kReaderResult);
  }
  if (reader == "number") {
    // Checked for the number reader only, as no other reader receives a separator; the other cases
    // leave it at its default.
    EXPECT_EQ(log.group_separator, c.separator);
  }
  if (reader == "date") {
    ExpectDate(log.date, c.date);
    EXPECT_EQ(log.g, &g_cookie_g);
    EXPECT_EQ(log.h, &g_cookie_h);
  }
}

constexpr int kUK = UCS_COUNTRY_UK;
constexpr int kFR = UCS_COUNTRY_FRANCE;

// The level picks the reading: "14:30" is a duration at hour level 2, a time at 3 and a forced
// duration at 4. The decimal character matters too: "1,234" is a cardinal with ',' between its
// groups when the decimal is '.', but a real number when it is ','. A forced date fits the value
// to a field, so "5" is taken as a month and "25" as a day. Forcing does not help a token such as
// "abc12", which gets an empty name and code 0 with all five levels at 4.
INSTANTIATE_TEST_SUITE_P(
    Examples, ClassifyDigits,
    ::testing::Values(
        ClassifyCase{"12/05/99",
                     {.d = 3, .order = "dmy"},
                     '.',
                     0,
                     "_SAPI_DATE_DMY_",
                     4,
                     "date",
                     0,
                     {"12", 12, "05", 5, "99", 99}},
        ClassifyCase{"14:30", {}, '.', 0, "_DURATION_", 6, "duration"},
        ClassifyCase{"14:30", {.h = 3}, '.', 0, "_SAPI_HOUR_", 5, "time"},
        ClassifyCase{"14:30", {.h = 4}, '.', 0, "_SAPI_DURATION_", 6, "duration"},
        ClassifyCase{"12h30", {}, '.', 0, "_DURATION_", 6, "duration"},
        ClassifyCase{"14.30", {}, '.', 0, "_REAL_NUMBER_", 10, "number", ' '},
        ClassifyCase{"14.30", {}, ',', kFR, "", 0, ""}, ClassifyCase{"3/4", {}, '.', 0, "_FRACTION_", 14, "fraction"},
        ClassifyCase{"3/7", {}, '.', 0, "_CARDINAL_INTERVAL_", 10, "groups:<3> <7> "},
        ClassifyCase{"7/3", {}, '.', 0, "", 0, ""},
        ClassifyCase{"12/05", {}, '.', 0, "_DATES_", 4, "date", 0, {"5", 5, "12", 12, "", 0}},
        ClassifyCase{"10/20", {}, '.', 0, "_CARDINAL_INTERVAL_", 10, "groups:<10> <20> "},
        ClassifyCase{"1999", {}, '.', 0, "_DATES_", 4, "date", 0, {}}, ClassifyCase{"2150", {}, '.', 0, "", 0, ""},
        ClassifyCase{"5", {}, '.', 0, "_DATES_", 4, "date", 0, {"", 0, "5", 5, "", 0}},
        ClassifyCase{"5", {.order = "ym"}, '.', 0, "", 0, ""},
        ClassifyCase{"1990-1995", {}, '.', 0, "_DATE_INTERVAL_", 4, "interval"},
        ClassifyCase{"01 45 67 89 12", {}, '.', kFR, "_NUMBER_PHONE_", 8, "phone"},
        ClassifyCase{"555-1234", {}, '.', kUK, "_NUMBER_PHONE_", 8, "phone"},
        ClassifyCase{"1,5", {}, '.', 0, "_REAL_NUMBER_", 10, "number", ' '},
        ClassifyCase{"1,234,567", {}, '.', 0, "_REAL_NUMBER_", 10, "number", ','},
        ClassifyCase{"1,234", {}, '.', 0, "_CARDINAL_", 10, "number", ','},
        ClassifyCase{"1,234", {}, ',', 0, "_REAL_NUMBER_", 10, "number", ' '},
        ClassifyCase{"1-2-3-4", {}, '.', 0, "_CARDINAL_LIST_", 10, "groups:<1> <2> <3> <4> "},
        ClassifyCase{"abc12", {.d = 4, .h = 4, .n = 4, .t = 4, .a = 4}, '.', 0, "", 0, ""},
        // Forced categories.
        ClassifyCase{"5", {.d = 3}, '.', 0, "_SAPI_DATE_M_", 4, "date", 0, {"", 0, "5", 5, "", 0}},
        ClassifyCase{"25", {.d = 3}, '.', 0, "_SAPI_DATE_D_", 4, "date", 0, {"25", 25, "", 0, "", 0}},
        ClassifyCase{
            "1999", {.d = 3, .order = "yr"}, '.', 0, "_SAPI_DATE_YR_", 4, "date", 0, {"", 0, "", 0, "1999", 1999}},
        ClassifyCase{"1990-1995", {.d = 3}, '.', 0, "_SAPI_DATE_INTERVAL_", 4, "interval"},
        ClassifyCase{"1,234,567", {.n = 3}, '.', 0, "_SAPI__NUMBER_", 10, "number", ','},
        ClassifyCase{"1 234,5", {.n = 3, .format = "dec"}, '.', 0, "_SAPI_DECIMAL_NUMBER_", 10, "number", ' '},
        ClassifyCase{"3/4", {.n = 3, .format = "frc"}, '.', 0, "_SAPI_FRACTION_", 14, "fraction"},
        ClassifyCase{"3/4", {.n = 3, .format = "crd"}, '.', 0, "_FRACTION_", 14, "fraction"},
        ClassifyCase{"94000-94100", {.a = 3}, '.', 0, "_SAPI_POSTAL_INTERVAL_", 10, "groups:<94000> to <94100>"},
        ClassifyCase{"94000-94100", {}, '.', 0, "_CARDINAL_INTERVAL_", 10, "groups:<94000> <94100> "},
        ClassifyCase{"9:30", {.h = 3}, '.', kUK, "_SAPI_HOUR_", 5, "time"},
        // A group too long for its date field gives no date; the rules go on.
        ClassifyCase{"00012/05/99", {.d = 3, .order = "dmy"}, '.', 0, "", 0, ""},
        ClassifyCase{"0005", {.d = 3}, '.', 0, "", 0, ""},
        // A later separator run that repeats the first keeps the thousands
        // reading; after such repeats, the decimal separator the first run
        // implies keeps the thousands and decimal readings (as "1,234.5"
        // does) when decimals follow it. Any other run leaves neither.
        ClassifyCase{"1,234,567,890", {}, '.', 0, "_REAL_NUMBER_", 10, "number", ','},
        ClassifyCase{"1,234.5", {}, '.', 0, "_REAL_NUMBER_", 10, "number", ','},
        ClassifyCase{"1,234,567.5", {}, '.', 0, "_REAL_NUMBER_", 10, "number", ','},
        ClassifyCase{"1,234,567,890.25", {}, '.', 0, "_REAL_NUMBER_", 10, "number", ','},
        ClassifyCase{"1.234.567,5", {}, ',', 0, "_REAL_NUMBER_", 10, "number", '.'},
        ClassifyCase{"1 234 567,5", {}, '.', 0, "_REAL_NUMBER_", 10, "number", ' '},
        ClassifyCase{"1,234,567.5", {.n = 3, .format = "dec"}, '.', 0, "_SAPI_DECIMAL_NUMBER_", 10, "number", ','},
        ClassifyCase{"1,234,567.", {}, '.', 0, "", 0, ""},
        ClassifyCase{"1,234,567.5.3", {}, '.', 0, "", 0, ""},
        ClassifyCase{"1,234.567.5", {}, '.', 0, "", 0, ""},
        ClassifyCase{"1,234,56.5", {}, '.', 0, "", 0, ""},
        ClassifyCase{"1,234,567:5", {}, '.', 0, "", 0, ""}));

// Only the first three groups have a value and a length of their own; a later one shows in the
// counts and in last_length and before_last_length.
struct AnalysisCase {
  const char* token;
  int groups, runs;
  char first, second, last;
  int value1, length1, value2, length2, value3, length3, last_length, before_last_length;
};

std::ostream& operator<<(std::ostream& os, const AnalysisCase& c) { return os << '"' << c.token << '"'; }

class DigitAnalysis : public ::testing::TestWithParam<AnalysisCase> {};

TEST_P(DigitAnalysis, CountsGroupsAndRuns) {
  const AnalysisCase& c = GetParam();
  // Kept much shorter than the longest token, whose first group has 30 digits, to show that values
  // and lengths do not depend on what fits in the work buffer.
  char work[8];
  const DigitReadings r = ucs_digit_readings(work, sizeof work, c.token);
  EXPECT_EQ(r.group_count, c.groups);
  EXPECT_EQ(r.separator_runs, c.runs);
  // The readings hold separators as unsigned bytes; without the cast, a separator above 0x7F would
  // compare as negative where char is signed.
  EXPECT_EQ(r.first_separator, static_cast<uint8_t>(c.first));
  EXPECT_EQ(r.second_separator, static_cast<uint8_t>(c.second));
  EXPECT_EQ(r.last_separator, static_cast<uint8_t>(c.last));
  EXPECT_EQ(r.value1, c.value1);
  EXPECT_EQ(r.length1, c.length1);
  EXPECT_EQ(r.value2, c.value2);
  EXPECT_EQ(r.length2, c.length2);
  EXPECT_EQ(r.value3, c.value3);
  EXPECT_EQ(r.length3, c.length3);
  EXPECT_EQ(r.last_length, c.last_length);
  EXPECT_EQ(r.before_last_length, c.before_last_length);
}

// A token that does not begin with a digit reads as all zeros. A run of several characters counts
// as one run but has no separator: ":-" in "12:-5" gives 0. In "1 - 2.3.4." the closing stop is a
// run as well, making four runs for four groups, and the last separator is '.'. A value too large
// for 32 bits stays at 2147483647 while its length is still counted in full, here 30.
INSTANTIATE_TEST_SUITE_P(Tokens, DigitAnalysis,
                         ::testing::Values(AnalysisCase{"x12", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                           AnalysisCase{"12", 1, 0, 0, 0, 0, 12, 2, 0, 0, 0, 0, 2, 0},
                                           AnalysisCase{"12/05/99", 3, 2, '/', '/', '/', 12, 2, 5, 2, 99, 2, 2, 2},
                                           AnalysisCase{"1 - 2.3.4.", 4, 4, 0, 0, '.', 1, 1, 2, 1, 3, 1, 1, 1},
                                           AnalysisCase{"12:-5", 2, 1, 0, 0, 0, 12, 2, 5, 1, 0, 0, 1, 2},
                                           // Digit runs longer than the work buffer and than 32 bits.
                                           AnalysisCase{"123456789012345678901234567890.1", 2, 1, '.', 0, '.',
                                                        2147483647, 30, 1, 1, 0, 0, 1, 30}));

}  // namespace
