// The date and time normaliser.
#include <gtest/gtest.h>

#include <string>

#include "LEXTOOLS/normdate.h"

namespace {

// Checks the spoken forms that CNormdate gives for dates, for times and for the date lines of
// mails. The first two share this row type and write to a text buffer, while the mail form fills
// the three fields of a date_time. A return of 0 means the text was read and -1 that it was
// refused, and the two kinds of output differ in what a refusal leaves behind.
struct DateCase {
  const char* text;
  int language;
  int result;
  const char* spoken;
};

class DateToString : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateToString, Reads) {
  // Starts as "x" so that the refused rows, which expect an empty string, prove that the buffer is
  // cleared on failure.
  char out[256] = "x";
  EXPECT_EQ(CNormdate().date_to_string(GetParam().text, GetParam().language, out, sizeof out), GetParam().result);
  EXPECT_STREQ(out, GetParam().spoken);
}

// The day comes first: "3/13/2001" is refused because 13 is taken as the month. Days 0 and 32 and
// a date without a year are refused as well. French alone among these rows has a special first
// day, "1er" against "2".
INSTANTIATE_TEST_SUITE_P(
    Dates, DateToString,
    ::testing::Values(DateCase{"1/5/2001", 2, 0, "1er Mai 2001"}, DateCase{"2/5/2001", 2, 0, "2 Mai 2001"},
                      DateCase{"1/5/2001", 3, 0, "1 de Mayo de 2001"},
                      DateCase{"1/5/2001", 4, 0, "1. Mai \\d 2001 \\u"}, DateCase{"1/5/2001", 7, 0, "1/maja/2001"},
                      DateCase{"01/05/2001", 1, 0, "01/05/2001"}, DateCase{"1/5/2001", 0, 0, "1 May 2001"},
                      DateCase{"12/10/99", 7, 0, "12/pa\274dziernika/99"},
                      DateCase{"0/5/2001", 2, -1, ""}, DateCase{"32/5/2001", 2, -1, ""},
                      DateCase{"3/13/2001", 2, -1, ""}, DateCase{"3/5", 2, -1, ""}));

class HeureToString : public ::testing::TestWithParam<DateCase> {};

TEST_P(HeureToString, Reads) {
  char out[256] = "x";
  EXPECT_EQ(CNormdate().heure_to_string(GetParam().text, GetParam().language, out, sizeof out), GetParam().result);
  EXPECT_STREQ(out, GetParam().spoken);
}

// Minutes are printed as numbers, so "10:05" becomes "10:5", and seconds are dropped. "10 heures"
// needs French, zero minutes and no seconds part: "10:00:30" gives "10:0".
INSTANTIATE_TEST_SUITE_P(Times, HeureToString,
                         ::testing::Values(DateCase{"10:00", 2, 0, "10 heures"}, DateCase{"10:05", 2, 0, "10:5"},
                                           DateCase{"10:00:30", 2, 0, "10:0"}, DateCase{"10:00", 1, 0, "10:0"},
                                           DateCase{"9:07:59", 4, 0, "9:7"}, DateCase{"10", 2, -1, ""}));

struct MailDateCase {
  int form;
  int language;
  const char* text;
  int result;
  const char* weekday;
  const char* date;
  const char* time;
};

class NormdateRun : public ::testing::TestWithParam<MailDateCase> {};

TEST_P(NormdateRun, Reads) {
  const MailDateCase& c = GetParam();
  // The preset letters show that a refused mail date leaves all three fields as they were, unlike
  // the text buffers above, which are emptied.
  date_time dt{"w", "d", "t"};
  EXPECT_EQ(CNormdate().normdate_run(c.form, c.language, c.text, &dt), c.result);
  EXPECT_STREQ(dt.weekday, c.weekday);
  EXPECT_STREQ(dt.date, c.date);
  EXPECT_STREQ(dt.time, c.time);
}

// Form 0 takes the weekday from the text without checking it: 3 May 1999 was a Monday, yet "Fri"
// gives Friday. Form 1 has no weekday in the text and works it out from the date, so 3 May 2004
// gives Monday. An unknown weekday or month name, or day 35, is refused.
INSTANTIATE_TEST_SUITE_P(
    MailDates, NormdateRun,
    ::testing::Values(MailDateCase{0, 6, "Fri, 3 May 99 09:30", 0, "Venerdi'", "3 Maggio 99", "9:30"},
                      MailDateCase{0, 1, "Fri, 3 May 99 09:30", 0, "Friday", "3/5/99", "9:30"},
                      MailDateCase{1, 5, " 3 May 2004 10:15", 0, "Segunda-feira", "3 de Maio de 2004", "10:15"},
                      MailDateCase{1, 7, "3 May 2004 10:15", 0, "poniedzia\263ek", "3/maja/2004", "10:15"},
                      MailDateCase{0, 7, "Sun, 2 May 2004 10:15", 0, "niedziela", "2/maja/2004", "10:15"},
                      MailDateCase{0, 2, "Fry, 3 May 99 09:30", -1, "w", "d", "t"},
                      MailDateCase{0, 2, "Fri, 3 Foo 99 09:30", -1, "w", "d", "t"},
                      MailDateCase{1, 2, "35 May 2004 10:15", -1, "w", "d", "t"}));

}  // namespace
