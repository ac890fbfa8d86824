/*
 * Measures the caller's text once, at construction, and sends every addition through a single
 * length check. Nothing else may change the buffer while an object is in use, or its stored
 * lengths go stale.
 */
#include "global/lib_ucs/ucs_reading_output.h"

#include <cstring>

#include "global/lib_ucs/ucs_token.h"

UcsReadingOutput::UcsReadingOutput(char* output, size_t cap, size_t bound)
    : m_output(output), m_limit(cap < bound ? cap : bound) {
  m_length = cap == 0 ? 0 : strnlen(output, cap);
  // An unterminated buffer takes nothing more.
  m_running = m_length == cap ? m_limit : m_length;
}

bool UcsReadingOutput::reserve(size_t length) {
  // Staying strictly below the limit leaves room for the terminator: with limit 10 and 6
  // characters held, 3 more fit and 4 do not.
  const bool fits = m_running + length < m_limit;
  m_running += length;
  return fits;
}

bool UcsReadingOutput::put(const char* name) {
  const size_t length = std::strlen(name);
  if (!reserve(length)) return false;
  std::memcpy(m_output + m_length, name, length + 1);
  m_length += length;
  return true;
}

int UcsReadingOutput::append(const char* name) { return put(name) ? ucs_count_words(name) : 0; }

void UcsReadingOutput::append_char(char c) {
  if (!reserve(1)) return;
  m_output[m_length++] = c;
  m_output[m_length] = '\0';
}
