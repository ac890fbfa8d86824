// An expected date record, written field by field, and its comparison.
#pragma once

#include <gtest/gtest.h>

#include "global/lib_ucs/ucs_date.h"

// Checks a date's text fields by content and its values as integers; a failed EXPECT lets the next
// comparison run, and members a test omits stand for empty text or zero.
struct DateSpec {
  const char* day = "";
  int day_value = 0;
  const char* month = "";
  int month_value = 0;
  const char* year = "";
  int year_value = 0;
};

inline void ExpectDate(const DateFields& date, const DateSpec& spec) {
  EXPECT_STREQ(date.day, spec.day);
  EXPECT_EQ(date.day_value, spec.day_value);
  EXPECT_STREQ(date.month, spec.month);
  EXPECT_EQ(date.month_value, spec.month_value);
  EXPECT_STREQ(date.year, spec.year);
  EXPECT_EQ(date.year_value, spec.year_value);
}
