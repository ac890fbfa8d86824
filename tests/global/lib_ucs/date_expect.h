// An expected date record, written field by field, and its comparison.
#pragma once

#include <gtest/gtest.h>

#include "global/lib_ucs/ucs_date.h"

// Compares a date field by field: texts by content, values as integers, with EXPECT macros so a
// mismatch does not hide later ones; members left out expect an empty text or zero.
struct DateExpect {
  const char* day = "";
  int day_value = 0;
  const char* month = "";
  int month_value = 0;
  const char* year = "";
  int year_value = 0;
};

inline void ExpectDate(const DateFields& date, const DateExpect& want) {
  EXPECT_STREQ(date.day, want.day);
  EXPECT_EQ(date.day_value, want.day_value);
  EXPECT_STREQ(date.month, want.month);
  EXPECT_EQ(date.month_value, want.month_value);
  EXPECT_STREQ(date.year, want.year);
  EXPECT_EQ(date.year_value, want.year_value);
}
