#include "arnello/preproc/ippi_text.h"

#include <cstring>

IppiText::IppiText(char* buffer, size_t cap, size_t bound)
    : m_buffer(buffer), m_cap(cap), m_limit(cap < bound ? cap : bound) {
  // An unterminated buffer is cut to its capacity.
  if (strnlen(m_buffer, cap) == cap) m_buffer[cap - 1] = '\0';
}

size_t IppiText::size() const { return strnlen(m_buffer, m_cap); }

IppiText IppiText::reserving(size_t n) const {
  IppiText view = *this;
  view.m_limit = m_limit > n ? m_limit - n : 0;
  return view;
}

size_t IppiText::room() const {
  const size_t used = size();
  return used + 1 < m_limit ? m_limit - used - 1 : 0;
}

bool IppiText::put(const char* piece) {
  const size_t n = std::strlen(piece);
  if (m_refused || n > room()) {
    m_refused = true;
    return false;
  }
  const size_t used = size();
  std::memcpy(m_buffer + used, piece, n + 1);
  return true;
}

bool IppiText::ends_with(const char* text) const {
  const size_t used = size();
  const size_t n = std::strlen(text);
  return n <= used && std::memcmp(m_buffer + used - n, text, n) == 0;
}

void IppiText::cut(size_t n) {
  const size_t used = size();
  m_buffer[n < used ? used - n : 0] = '\0';
}

void IppiText::truncate(size_t length) {
  if (length < size()) m_buffer[length] = '\0';
}

void IppiText::trim() {
  size_t used = size();
  while (used > 0 && m_buffer[used - 1] == ' ') m_buffer[--used] = '\0';
}
