// The digit and separator classifier of the language scanners: it decides
// what a token of digit groups and separators is (date, time, duration,
// number, fraction, telephone number, list or interval), names the category
// and hands the token to the language's reader for it.
#pragma once

#include <cstddef>

#include "global/lib_ucs/ppx_reading_mode.h"
#include "global/lib_ucs/ucs_date.h"
#include "global/lib_ucs/ucs_digit_readings.h"
#include "global/lib_ucs/ucs_readers.h"

// The language's readers. Each appends to output (capacity cap) and returns
// its result, which the classifier returns; g and h are the caller's opaque
// pointers, passed through. work is the caller's scratch buffer.
using UcsDateReader = int (*)(char* output, size_t cap, const DateFields& date, void* g, void* h, int country);
// The date-interval, telephone and fraction readers.
using UcsTokenReader = int (*)(char* output, size_t cap, char* work, size_t work_cap, const char* token);
using UcsTimeReader = int (*)(char* output, size_t cap, const char* token, void* g, int country);
using UcsDurationReader = int (*)(char* output, size_t cap, const char* token);
// group_separator: the thousands separator of the number, ",", "." or blank.
using UcsDigitNumberReader = int (*)(char* output, size_t cap, char* work, size_t work_cap, const char* token, void* g,
                                     void* h, int zero, char group_separator);

struct DigitReaders {
  UcsDateReader date;
  UcsTokenReader date_interval;
  UcsTimeReader time;
  UcsDurationReader duration;
  UcsTokenReader phone;
  UcsTokenReader fraction;
  UcsDigitNumberReader number;
  UcsNumberReader group;  // reads each group of lists and intervals
  void* g;
  void* h;
};

// Country codes the rules know.
inline constexpr int UCS_COUNTRY_UK = 826;
inline constexpr int UCS_COUNTRY_FRANCE = 250;

// Classifies token under the reading mode: first the rules the mode forces
// ("_SAPI_..." categories), then ucs_classify_digits. name (a constant
// string, "" for none) and code receive the category; the result is the
// called reader's, 0 when no category applies. decimal_char is the
// language's decimal separator, interval_word the word read between the
// numbers of a postal interval, default_order the language's date order,
// country the voice's country code. A category whose reader is null is named
// and gives 0.
int ucs_classify_digits_sapi(char* output, size_t cap, const char** name, int* code, char* work, size_t work_cap,
                             const char* token, const PpxReadingMode& mode, char decimal_char,
                             const char* interval_word, const char* default_order, const DigitReaders& readers,
                             int country);

// The ordinary rules over the token's analysis.
int ucs_classify_digits(char* output, size_t cap, const char** name, int* code, char* work, size_t work_cap,
                        const char* token, const PpxReadingMode& mode, char decimal_char, const char* interval_word,
                        const char* default_order, const DigitReaders& readers, int country,
                        const DigitReadings& readings);
