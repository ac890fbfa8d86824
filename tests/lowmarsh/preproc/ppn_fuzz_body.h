// One fuzz input through the Dutch pre-processor's scanners.
//
// The bytes (a NUL becomes a blank) are the main scanner's word buffer, cut
// to its 2046 characters, scanned on an opened pnld task; then the word
// scanner reads them as one token. Whatever the bytes (digit runs of
// hundreds, long addresses, switches left open), nothing may crash and the
// output cells stay within the cell lists. Returns 0, or 1 on a broken
// bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lowmarsh/preproc/pnld.h"
#include "tests/bench/reader_bounds.h"
#include "tests/lowmarsh/preproc/pnld_run.h"

namespace pnld_fuzz {

inline int ScanBytes(const uint8_t* data, size_t size) {
  static pnld_test::PnldTask task;
  if (!task.ok()) return 1;
  const std::string text = kvx::test::BlankedText(data, size);
  task.SetWords(text);
  pnld_run_lexer(task.context());
  const size_t capacity = static_cast<size_t>(task.context()->instance->cell_capacity);
  if (task.take_cells().size() > capacity) return 1;
  const int used = pnld_run_word_lexer(task.context(), text.c_str());
  if (used < 0 || static_cast<size_t>(used) > text.size()) return 1;
  return task.take_cells().size() > capacity ? 1 : 0;
}

}  // namespace pnld_fuzz
