// One fuzz input through the English pre-processor's scanners and readers.
//
// The bytes (a NUL becomes a blank) are the main scanner's word buffer, cut
// to its 2046 characters, scanned on an opened etkz task of the British
// and of the American voice (tkz hands words to wwt and what follows a
// number to unt); then every reader and the unit scanner read them.
// Whatever the bytes (amounts, roads and telephone numbers of hundreds of
// digits, fractions, exponents, words of 2 KB, commands left open),
// nothing may crash, every scan ends, the output cells stay within the
// cell lists, and no reading reaches 1020 characters (the unit scanner's
// 1024). Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_date.h"
#include "thamwick3/preproc/etkz.h"
#include "thamwick3/preproc/etkz_readers.h"
#include "tests/bench/reader_bounds.h"
#include "tests/thamwick3/preproc/etkz_run.h"

namespace tkz_fuzz {

// Whether every reader's output of text stays below its bound.
inline bool ReadersStayBounded(const std::string& text) {
  DateFields date{};
  ucs_date_set_field(date, 'd', text.c_str(), std::min<size_t>(text.size(), 2));
  ucs_date_set_field(date, 'y', text.c_str(), std::min<size_t>(text.size(), 4));
  return kvx::test::ReadingsStayBounded(
      {
          [](char* o, size_t c, const char* t) { return etkz_number_words(o, c, t, std::strlen(t), 31); },
          [](char* o, size_t c, const char* t) { return etkz_digit_words(o, c, t, std::strlen(t), 10, true); },
          etkz_read_cardinal,
          etkz_read_ordinal,
          etkz_append_word,
          [](char* o, size_t c, const char* t) { return etkz_read_decimal(o, c, t, ','); },
          etkz_read_decimal_number,
          etkz_read_plural_number,
          etkz_read_fraction,
          etkz_read_money,
          [](char* o, size_t c, const char* t) { return etkz_read_road(o, c, t, 'A'); },
          [](char* o, size_t c, const char* t) { return etkz_read_road(o, c, t, 'n'); },
          etkz_read_context_abbrev,
          [](char* o, size_t c, const char* t) { return etkz_read_hour(o, c, t, 826); },
          [](char* o, size_t c, const char* t) { return etkz_read_hour(o, c, t, ETKZ_COUNTRY_USA); },
          etkz_read_duration,
          etkz_read_phone,
          [&date](char* o, size_t c, const char*) { return etkz_read_date(o, c, date, 826); },
          etkz_read_date_interval,
          etkz_read_word_date,
          etkz_read_year,
      },
      [](char* o, size_t c, const char* t, int* n) { etkz_read_unit(o, c, t, 0, n); },
      text);
}

inline int ScanBytes(const uint8_t* data, size_t size) {
  static etkz_test::EtkzTask british(etkz_test::kBritish);
  static etkz_test::EtkzTask american(etkz_test::kAmerican);
  if (!british.ok() || !american.ok()) return 1;
  const std::string text = kvx::test::BlankedText(data, size);
  for (etkz_test::EtkzTask* task : {&british, &american}) {
    // The senders stop at the cell limit; the token where they ran out
    // takes one cell more.
    const std::vector<std::string> cells = task->scan(text);
    if (cells.size() > static_cast<size_t>(task->context()->instance->cell_capacity)) return 1;
  }
  return ReadersStayBounded(text) ? 0 : 1;
}

}  // namespace tkz_fuzz
