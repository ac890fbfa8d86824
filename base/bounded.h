// Bounded string copies into fixed buffers.
//
// Every copy into a fixed-size buffer goes through these helpers: they never
// write past the capacity and always terminate the result (capacity > 0).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace kvx {

// Copies src into dst (capacity cap bytes, terminator included). Returns the
// length of src, so a result >= cap means the copy was cut.
inline size_t bounded_copy(char* dst, size_t cap, const char* src) {
  const size_t len = std::strlen(src);
  if (cap == 0) return len;
  const size_t n = len < cap - 1 ? len : cap - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return len;
}

// Copies at most n bytes of src (stopping at a NUL) into dst.
inline size_t bounded_copy_n(char* dst, size_t cap, const char* src, size_t n) {
  size_t len = 0;
  while (len < n && src[len] != '\0') ++len;
  if (cap == 0) return len;
  const size_t m = len < cap - 1 ? len : cap - 1;
  std::memcpy(dst, src, m);
  dst[m] = '\0';
  return len;
}

// Appends src to the NUL-terminated string in dst. Returns the length the
// result would have had without the bound.
inline size_t bounded_append(char* dst, size_t cap, const char* src) {
  size_t used = strnlen(dst, cap);
  if (used == cap) return cap + std::strlen(src);
  return used + bounded_copy(dst + used, cap - used, src);
}

// printf-style append; same result convention as bounded_append.
inline size_t bounded_appendf(char* dst, size_t cap, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
inline size_t bounded_appendf(char* dst, size_t cap, const char* fmt, ...) {
  size_t used = strnlen(dst, cap);
  va_list ap;
  va_start(ap, fmt);
  int n = (used < cap) ? std::vsnprintf(dst + used, cap - used, fmt, ap) : 0;
  va_end(ap);
  return used + (n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace kvx
