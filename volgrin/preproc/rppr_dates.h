// Dates and clock times written with full stops, read by the Russian
// pre-processor: a day and a month (12.03, 12.03.1985, 12.03.85) become
// the day's digits, the month's name in the genitive and the year's digits
// (with года after a year of two digits), which the language module reads
// as a date; hours and minutes (в 10.30) become "10:30", which it reads as
// a clock time. Windows-1251.
#pragma once

#include <cstddef>

// 1 when the word is one after which hours and minutes with a full stop
// are a clock time (в, с, до, к, по, около, после ...).
bool rppr_is_clock_word(const char* word);
// A date "D.MM", "D.MM.YY" or "D.MM.YYYY" (day 1-31, month 01-12) read as
// its day, month name and year, appended to out (capacity cap) with one
// blank after each word; the words appended, 0 (nothing appended) when the
// token is no date.
int rppr_read_date(char* out, size_t cap, const char* token);
// Hours and minutes "H.MM" (0-23, 00-59) appended as "H:MM" and one blank;
// 1, or 0 (nothing appended) when the token is no clock time.
int rppr_read_clock(char* out, size_t cap, const char* token);
