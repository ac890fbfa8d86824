// One fuzz input through the Polish pre-processor's scanners and readers.
//
// The bytes (a NUL becomes a blank) are the main scanner's word buffer, cut
// to its 2046 characters, scanned on an opened pppp task; then every reader,
// the word scanner and the unit scanner read them. Whatever the bytes
// (digit runs of hundreds, web addresses and words of 2 KB, switches left
// open), nothing may crash, the output cells stay within the cell lists,
// and no reading reaches 1020 characters (the unit scanner's 1024).
// Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/bench/reader_bounds.h"
#include "tests/vistrel/preproc/pppp_run.h"
#include "vistrel/preproc/pppp.h"
#include "vistrel/preproc/pppp_readers.h"

namespace ppp_fuzz {

// Whether every reader's output of text stays below its bound.
inline bool ReadersStayBounded(const std::string& text) {
  return kvx::test::ReadingsStayBounded(
      {
          [](char* o, size_t c, const char* t) { return pppp_read_cardinal(o, c, t, PPPP_FEMININE); },
          [](char* o, size_t c, const char* t) { return pppp_read_ordinal(o, c, t, PPPP_LOCATIVE, PPPP_FEMININE); },
          [](char* o, size_t c, const char* t) { return pppp_read_decimal(o, c, t, '.'); },
          [](char* o, size_t c, const char* t) { return pppp_read_date(o, c, t, PPPP_GENITIVE); },
          [](char* o, size_t c, const char* t) { return pppp_read_month_date(o, c, t, 1, "w"); },
          [](char* o, size_t c, const char* t) { return pppp_read_year(o, c, t, 1, "w"); },
          [](char* o, size_t c, const char* t) { return pppp_read_year(o, c, t, 4, "maja"); },
          [](char* o, size_t c, const char* t) { return pppp_read_time(o, c, t, 1, "o"); },
          [](char* o, size_t c, const char* t) { return pppp_read_time(o, c, t, 0, ""); },
          [](char* o, size_t c, const char* t) { return pppp_read_hour(o, c, t, 1, "o"); },
          pppp_read_money,
          pppp_read_scientific,
          pppp_read_phone,
          pppp_read_word,
      },
      [](char* o, size_t c, const char* t, int* n) { unp_read_unit(o, c, t, n, 1, 1); },
      text);
}

inline int ScanBytes(const uint8_t* data, size_t size) {
  static pppp_test::PpppTask task;
  if (!task.ok()) return 1;
  const std::string text = kvx::test::BlankedText(data, size);
  task.dump_bytes(text);
  if (task.last_cell_count() > task.context()->instance->cell_capacity) return 1;
  // The word scanner on the text as one token: it reads no more than it has.
  const int consumed = wwp_read_token(task.context(), text.c_str());
  task.dump_bytes("");
  if (consumed < 0 || consumed > static_cast<int>(text.size())) return 1;
  return ReadersStayBounded(text) ? 0 : 1;
}

}  // namespace ppp_fuzz
