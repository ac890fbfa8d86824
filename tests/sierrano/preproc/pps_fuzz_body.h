// One fuzz input through the Spanish pre-processor's scanners and readers.
//
// The bytes (a NUL becomes a blank) are the main scanner's word buffer, cut
// to its 2046 characters, scanned on an opened spps task; then every reader
// and the unit scanner read them. Whatever the bytes (digit runs of
// hundreds, words of 2 KB, commands left open), nothing may crash, the
// output cells stay within the cell lists, and no reading reaches 1020
// characters (the unit scanner's 1024). Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sierrano/preproc/spps.h"
#include "sierrano/preproc/spps_readers.h"
#include "tests/bench/reader_bounds.h"
#include "tests/sierrano/preproc/spps_run.h"

namespace spps_fuzz {

// Whether every reader's output of text stays below its bound.
inline bool ReadersStayBounded(const std::string& text) {
  return kvx::test::ReadingsStayBounded(
      {
          [](char* o, size_t c, const char* t) { return spps_read_cardinal(o, c, t, SPPS_FEMININE, 1); },
          [](char* o, size_t c, const char* t) { return spps_read_ordinal(o, c, t, 1, 1); },
          [](char* o, size_t c, const char* t) { return spps_read_decimal(o, c, t, SPPS_MASCULINE, 1, '.'); },
          [](char* o, size_t c, const char* t) { return spps_read_money(o, c, t, ','); },
          [](char* o, size_t c, const char* t) { return spps_read_date(o, c, t, "dmy"); },
          spps_read_time,
          spps_read_duration,
          spps_read_year_range,
          spps_read_sci,
          spps_read_phone,
          spps_fold_word,
      },
      [](char* o, size_t c, const char* t, int* n) { spps_uns_read(o, c, t, 0, n); },
      text);
}

inline int ScanBytes(const uint8_t* data, size_t size) {
  static spps_test::SppsTask task;
  if (!task.ok()) return 1;
  const std::string text = kvx::test::BlankedText(data, size);
  const std::vector<std::string> cells = task.scan(text);
  if (cells.size() > static_cast<size_t>(task.context()->instance->cell_capacity)) return 1;
  return ReadersStayBounded(text) ? 0 : 1;
}

}  // namespace spps_fuzz
