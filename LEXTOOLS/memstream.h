// Streams over memory buffers: the input stream over a chunk of a message
// and the fixed-capacity output stream that the mail reader and the text
// strippers write into. An output stream fails (badbit) as soon as a write
// does not fit; what fitted stays in the buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>

namespace kvx_mail_detail {

class InBuf : public std::streambuf {
 public:
  InBuf(const char* data, size_t len) {
    char* p = const_cast<char*>(data);  // read only: the get area is never written
    setg(p, p, p + len);
  }
};

class OutBuf : public std::streambuf {
 public:
  OutBuf(char* buffer, size_t capacity) { setp(buffer, buffer + capacity); }
  size_t count() const { return static_cast<size_t>(pptr() - pbase()); }
};

}  // namespace kvx_mail_detail

// Input stream over len bytes at data (the bytes must outlive the stream).
class CoolIstrstream : private kvx_mail_detail::InBuf, public std::istream {
 public:
  CoolIstrstream(const char* data, size_t len) : InBuf(data, len), std::istream(static_cast<InBuf*>(this)) {}
  explicit CoolIstrstream(const char* text) : CoolIstrstream(text, std::strlen(text)) {}
};

// Output stream over a fixed buffer of capacity bytes.
class CoolOstrstream : private kvx_mail_detail::OutBuf, public std::ostream {
 public:
  CoolOstrstream(char* buffer, size_t capacity)
      : OutBuf(buffer, capacity), std::ostream(static_cast<OutBuf*>(this)) {}
  // Bytes written so far.
  int pcount() const { return static_cast<int>(count()); }
};
