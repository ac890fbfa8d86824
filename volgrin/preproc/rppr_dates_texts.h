// The words of dates and clock times of the Russian pre-processor, in
// Windows-1251, written in readable UTF-8 in rppr_dates_texts.txt.
#pragma once

extern const char* const rppr_month_names[12];
extern const char* const rppr_date_year[1];
extern const char* const rppr_clock_words[1];
