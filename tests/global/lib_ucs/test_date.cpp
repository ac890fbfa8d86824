// The date parser: splitting, the choice of the order and the fields.
#include <gtest/gtest.h>

#include "date_expect.h"
#include "global/lib_ucs/ucs_date.h"

namespace {

// The order string holds the letters d, m and y in the preferred sequence; it may name only two of
// them or be empty.
struct DateCase {
  const char* token;
  const char* order;
  DateExpect date;
};

// Lets GoogleTest name a failing case by token and order.
std::ostream& operator<<(std::ostream& os, const DateCase& c) { return os << c.token << " " << c.order; }

class ParseDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(ParseDate, ChoosesTheFields) { ExpectDate(ucs_parse_date(GetParam().token, GetParam().order), GetParam().date); }

constexpr DateCase kNoDate(const char* token, const char* order) { return {token, order, {}}; }

// The order is a preference that the values can overrule. "31/12/1999" under "mdy" still gives day
// 31, since 31 is no month, and "5/20" under "dmy" becomes month 5 of year 20. Without an order,
// "1999-31-12" is settled by its values, while "1/2/3" stays ambiguous and gives no date.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ParseDate,
    ::testing::Values(
        // Three fields.
        DateCase{"12/05/99", "mdy", {"5", 5, "12", 12, "99", 99}},
        DateCase{"12/05/99", "dmy", {"12", 12, "5", 5, "99", 99}},
        DateCase{"31/12/1999", "mdy", {"31", 31, "12", 12, "1999", 1999}},
        DateCase{"1999-12-31", "", {"31", 31, "12", 12, "1999", 1999}},
        DateCase{"1999-31-12", "", {"31", 31, "12", 12, "1999", 1999}},
        DateCase{"1999-05-06", "yd", {"5", 5, "6", 6, "1999", 1999}},
        DateCase{"05/06/07", "dmy", {"5", 5, "6", 6, "7", 7}}, DateCase{"05/06/07", "my", {"5", 5, "6", 6, "7", 7}},
        // Two fields.
        DateCase{"12/05", "mdy", {"5", 5, "12", 12, "", 0}}, DateCase{"5/20", "dmy", {"", 0, "5", 5, "20", 20}},
        DateCase{"5/10", "dmy", {"", 0, "5", 5, "10", 10}}, DateCase{"20/5", "dmy", {"20", 20, "5", 5, "", 0}},
        DateCase{"1999/5", "", {"", 0, "5", 5, "1999", 1999}}, DateCase{"5", "mdy", {"", 0, "5", 5, "", 0}},
        // No date.
        kNoDate("5", "ym"), kNoDate("1999", "mdy"), kNoDate("13/13/13", ""), kNoDate("13/14/15", "dmy"),
        kNoDate("25/20/05", "mdy"), kNoDate("20/25", "ymd"), kNoDate("5/20", "dm"), kNoDate("123456/1/2", "mdy"),
        kNoDate("1/2/3", ""), kNoDate("", "mdy"), kNoDate("abc", "dmy")));

TEST(SplitDate, CutsLeadingZeroOfTwoDigitGroupsAndRefusesLongOnes) {
  DateSplit split;
  // The fourth group has five digits but comes after three complete fields, so the split still
  // succeeds. In "1/12345" the long group falls among the first three and the split is refused.
  ASSERT_TRUE(ucs_split_date(split, "07/005/1999/12345"));
  EXPECT_EQ(split.field_count, 3);
  EXPECT_STREQ(split.digits[0], "7");
  EXPECT_EQ(split.length[0], 1);
  // Only a two-digit group loses its zero: "07" becomes "7", but "005" keeps its text while its
  // value is 5.
  EXPECT_STREQ(split.digits[1], "005");
  EXPECT_EQ(split.value[1], 5);
  EXPECT_STREQ(split.digits[2], "1999");
  EXPECT_FALSE(ucs_split_date(split, "1/12345"));
}

}  // namespace
