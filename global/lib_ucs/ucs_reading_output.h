// Appending spoken names to a reading output under the reading bound.
#pragma once

#include <cstddef>

#include "global/lib_ucs/ucs_readers.h"

// One reading's appends. A name is appended only while the running length
// with it stays below the bound; the running length counts skipped names
// too, so once a name has been skipped every later one of the same reading
// is skipped as well.
class UcsReadingOutput {
 public:
  // bound: the length the output must stay below; the capacity bounds it
  // further.
  UcsReadingOutput(char* output, size_t cap, size_t bound = UCS_READING_BOUND);

  // Appends name (or skips it); returns the words added.
  int append(const char* name);
  // Appends name (or skips it); returns whether it was appended.
  bool put(const char* name);
  // Appends one character, counted as no word.
  void append_char(char c);

 private:
  bool reserve(size_t length);

  char* m_output;
  size_t m_length;   // length of the text in m_output
  size_t m_running;  // m_length plus the names skipped
  size_t m_limit;    // lengths must stay below this
};
