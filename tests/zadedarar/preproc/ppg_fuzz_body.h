// One fuzz input through the German pre-processor's scanners and readers.
//
// The bytes (a NUL becomes a blank) are the main scanner's word buffer, cut
// to its 2046 characters, scanned on an opened gppg task (ppg hands words
// to wwg and what follows a number to ung); then the word scanner reads
// them as one word, and every reader and the unit scanner read them.
// Whatever the bytes (amounts, telephone numbers and exponents of hundreds
// of digits, words of 2 KB, runs of carets and underscores, commands left
// open), nothing may crash, every scan ends, the output cells stay within
// the cell lists, the word scanner consumes no more than it was given, and
// no reading reaches 1020 characters (the unit scanner's 1024). Returns 0,
// or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/reader_bounds.h"
#include "tests/zadedarar/preproc/gppg_run.h"
#include "zadedarar/preproc/gppg.h"
#include "zadedarar/preproc/gppg_readers.h"

namespace ppg_fuzz {

// Whether every reader's output of text stays below its bound.
inline bool ReadersStayBounded(const std::string& text) {
  return kvx::test::ReadingsStayBounded(
      {
          gppg_read_cardinal,
          [](char* o, size_t c, const char* t) { return gppg_read_ordinal(o, c, t, 0, 0); },
          [](char* o, size_t c, const char* t) { return gppg_read_group(o, c, t, 3, 2); },
          gppg_normalise_word,
          [](char* o, size_t c, const char* t) { return gppg_read_decimal(o, c, t, '.'); },
          gppg_read_sci_number,
          gppg_read_digit_pairs,
          gppg_read_clock_time,
          gppg_read_duration,
          [](char* o, size_t c, const char* t) { return gppg_read_numeric_date(o, c, t, 1, 0); },
          gppg_read_year,
          gppg_read_year4,
          gppg_read_year_range,
          [](char* o, size_t c, const char* t) { return gppg_read_named_date(o, c, t, 0, 1); },
          [](char* o, size_t c, const char* t) { return gppg_read_money(o, c, t, ','); },
      },
      [](char* o, size_t c, const char* t, int* n) { gppg_run_unit_scanner(o, c, t, 0, n); }, text);
}

inline int ScanBytes(const uint8_t* data, size_t size) {
  static gppg_test::GppgTask task;
  if (!task.ok()) return 1;
  const std::string text = kvx::test::BlankedText(data, size);
  // The senders stop at the cell limit; the token where they ran out takes
  // one cell more.
  const std::vector<std::string> cells = task.scan(text);
  if (cells.size() > static_cast<size_t>(task.context()->instance->cell_capacity)) return 1;
  // The word scanner on the bytes as one word (cut where the word buffer
  // cuts them).
  const std::string word = text.substr(0, 2046);
  const int consumed = gppg_run_word_scanner(task.context(), word.c_str());
  task.take_cells();
  if (consumed < 0 || consumed > static_cast<int>(word.size())) return 1;
  return ReadersStayBounded(text) ? 0 : 1;
}

}  // namespace ppg_fuzz
