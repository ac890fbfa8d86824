// One fuzz input through the French pre-processor's scanners and readers.
//
// The bytes (a NUL becomes a blank) are the main scanner's word buffer, cut
// to its 2046 characters, scanned on an opened fppf task; then every reader,
// the word scanner and the units scanner read them. Whatever the bytes
// (digit runs of hundreds, web addresses and words of 2 KB, switches left
// open, an unclosed \file2speech{), nothing may crash, the output cells
// stay within the cell lists, and no reading reaches 1020 characters (the
// units scanner's 1024). Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_date.h"
#include "seilune/fppf/fppf.h"
#include "seilune/fppf/fppf_readers.h"
#include "tests/bench/reader_bounds.h"
#include "tests/seilune/fppf/fppf_run.h"

namespace ppf_fuzz {

// Whether every reader's output of text stays below its bound.
inline bool ReadersStayBounded(const std::string& text) {
  return kvx::test::ReadingsStayBounded(
      {
          [](char* o, size_t c, const char* t) { return fppf_read_cardinal(o, c, t, 1, 1); },
          fppf_read_ordinal,
          fppf_read_hour,
          fppf_read_duration,
          [](char* o, size_t c, const char* t) { return fppf_read_date(o, c, ucs_parse_date(t, "dmy")); },
          fppf_read_date_interval,
          fppf_read_phone,
          fppf_read_fraction,
          [](char* o, size_t c, const char* t) { return fppf_read_decimal(o, c, t, '.'); },
          fppf_read_scientific,
          [](char* o, size_t c, const char* t) { return fppf_read_money(o, c, t, ','); },
          [](char* o, size_t c, const char* t) {
            return fppf_read_abbrev(o, c, t, t, ppx_default_reading_mode, 1, 1);
          },
          fppf_append_word,
          [](char* o, size_t c, const char* t) { return fppf_read_token(o, c, t, ppx_default_reading_mode); },
      },
      [](char* o, size_t c, const char* t, int* n) { unf_run(o, c, t, 0, n); }, text);
}

inline int ScanBytes(const uint8_t* data, size_t size) {
  static fppf_test::FppfTask task;
  if (!task.ok()) return 1;
  const std::string text = kvx::test::BlankedText(data, size);
  task.dump_bytes(text);
  if (task.last_cell_count() > task.context()->instance->cell_capacity) return 1;
  // The word scanner on the text as one token: it reads no more than it has.
  const int consumed = wwf_run(task.context(), text.c_str());
  task.dump_bytes("");
  if (consumed < 0 || consumed > static_cast<int>(text.size())) return 1;
  return ReadersStayBounded(text) ? 0 : 1;
}

}  // namespace ppf_fuzz
