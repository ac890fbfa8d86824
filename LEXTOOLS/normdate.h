// Date and time normaliser: numeric dates, mail-style dates and clock times
// as texts of the mail language.
#pragma once

#include <cstddef>

// Month names: 12 rows, columns by mail language. Column 0 is the English
// abbreviation ("Jan") that dates are parsed with, column 1 (English) the
// month number.
extern const char* const tab_mois[12][9];
// Weekday names from Sunday: 7 rows, columns by mail language; column 0 is
// the English abbreviation ("Sun").
extern const char* const tab_jour[7][9];
// The text between day, month and year, by mail language.
extern const char* const InterDate[9];

// The texts that the date reader fills. The weekday holds the longest name
// of the table ("Segunda-feira").
struct date_time {
  char weekday[16];
  char date[30];
  char time[7];
};

class CNormdate {
 public:
  // form 0: "Wdy, d Mon yyyy hh:mm"; form 1: "d Mon yyyy hh:mm" (read as a
  // Monday). Returns 0 and fills dt, or -1.
  int normdate_run(int form, int language, const char* text, date_time* dt);
  // "d/m/y" as a spoken date into result (size bytes); 0, or -1 when the
  // text is no date (day 1-31, month 1-12).
  int date_to_string(const char* text, int language, char* result, size_t size);
  // "h:m[:s]" as a spoken time into result (size bytes); 0, or -1.
  int heure_to_string(const char* text, int language, char* result, size_t size);
};
