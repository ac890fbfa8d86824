// One fuzz input through the Brazilian Portuguese pre-processor's scanners
// and readers.
//
// The bytes (a NUL becomes a blank) are the main scanner's word buffer, cut
// to its 4094 characters, scanned on an opened bppb task; then every reader
// and the units scanner read them. Whatever the bytes (digit runs of
// hundreds, long addresses, switches left open), nothing may crash, the
// output cells stay within the cell lists, and no reading reaches 1020
// characters (the units scanner stays within its buffer). Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cariotta/preproc/bppb.h"
#include "cariotta/preproc/bppb_readers.h"
#include "tests/bench/reader_bounds.h"
#include "tests/cariotta/preproc/bppb_run.h"

namespace bppb_fuzz {

// Whether every reader's output of text stays below its bound.
inline bool ReadersStayBounded(const std::string& text) {
  return kvx::test::ReadingsStayBounded(
      {
          [](char* o, size_t c, const char* t) { return bppb_read_cardinal(o, c, t, 1, 1); },
          [](char* o, size_t c, const char* t) { return bppb_read_ordinal(o, c, t, 1); },
          [](char* o, size_t c, const char* t) { return bppb_read_decimal(o, c, t, 1, 1, '.'); },
          [](char* o, size_t c, const char* t) { return bppb_read_word_date(o, c, t, 0); },
          [](char* o, size_t c, const char* t) { return bppb_read_word_date(o, c, t, 1); },
          [](char* o, size_t c, const char* t) { return bppb_read_word_date(o, c, t, 2); },
          bppb_read_money,
          bppb_read_hour,
          bppb_read_duration,
          bppb_read_numeric_date,
          bppb_read_year_range,
          bppb_read_scientific,
          bppb_read_phone,
          bppb_plain_word,
      },
      [](char* o, size_t c, const char* t, int* n) { bppb_scan_unit(o, c, t, 0, n); },
      text);
}

inline int ScanBytes(const uint8_t* data, size_t size) {
  static bppb_test::BppbTask task;
  if (!task.ok()) return 1;
  const std::string text = kvx::test::BlankedText(data, size);
  task.SetWords(text);
  bppb_run_lexer(task.context());
  const std::vector<std::string> cells = task.take_cells();
  if (cells.size() > static_cast<size_t>(task.context()->instance->cell_capacity)) return 1;
  return ReadersStayBounded(text) ? 0 : 1;
}

}  // namespace bppb_fuzz
