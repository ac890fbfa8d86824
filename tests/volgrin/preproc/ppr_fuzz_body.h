// One fuzz input through the Russian pre-processor's scanner and readers.
//
// The bytes (a NUL becomes a blank) are the main scanner's word buffer, cut
// to its 2046 characters, scanned on an opened rppr task; then every reader
// reads them. Whatever the bytes (digit runs of hundreds, web addresses and
// words of 2 KB, commands without their brace, switches left open), nothing
// may crash, the output cells stay within the cell lists, and no reading
// reaches 1020 characters. Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/bench/reader_bounds.h"
#include "tests/volgrin/preproc/rppr_run.h"
#include "volgrin/preproc/rppr_readers.h"

namespace ppr_fuzz {

// Whether every reader's output of text stays below its bound.
inline bool ReadersStayBounded(const std::string& text) {
  return kvx::test::ReadingsStayBounded(
      {
          rppr_read_cardinal,
          [](char* o, size_t c, const char* t) { return rppr_read_decimal(o, c, t, '.'); },
          [](char* o, size_t c, const char* t) { return rppr_read_decimal(o, c, t, ','); },
          rppr_read_scientific,
          rppr_latin_to_cyr,
          rppr_copy_word,
          rppr_read_word,
      },
      [](char*, size_t, const char*, int* consumed) { *consumed = 0; }, text);  // no unit scanner
}

inline int ScanBytes(const uint8_t* data, size_t size) {
  static rppr_test::RpprTask task;
  if (!task.ok()) return 1;
  const std::string text = kvx::test::BlankedText(data, size);
  task.dump_bytes(text);
  if (task.last_cell_count() > task.context()->instance->cell_capacity) return 1;
  return ReadersStayBounded(text) ? 0 : 1;
}

}  // namespace ppr_fuzz
