// The bounded text of one reading: every expansion and reading of the
// Italian pre-processor is built through it in a caller's buffer.
//
// A piece is appended whole or not at all: a piece that would bring the
// text to the bound is refused, and so is every later piece of the same
// IppiText, so that a reading that does not fit is cut after its last
// whole piece. Readings that fit come out unchanged.
#pragma once

#include <cstddef>

// Readings and expansions stay below this many characters.
inline constexpr size_t kIppiBound = 1020;
// The size of the buffers they are built in.
inline constexpr size_t kIppiBufferSize = 1024;

class IppiText {
 public:
  // The text already in buffer (capacity cap bytes, at least 1) is kept;
  // the text stays below bound characters (and below cap).
  IppiText(char* buffer, size_t cap, size_t bound = kIppiBound);

  // Appends the piece whole; false (nothing appended) when it does not fit
  // or an earlier piece was refused.
  bool put(const char* piece);
  // put() counted as one piece: 1 when appended, else 0.
  int piece(const char* text) { return put(text) ? 1 : 0; }

  size_t size() const;
  char* data() { return m_buffer; }
  bool ends_with(const char* text) const;
  // Drops the last n characters (all of them when the text is shorter).
  void cut(size_t n);
  // Keeps the first length characters.
  void truncate(size_t length);
  // Drops the trailing blanks.
  void trim();
  // Whether a piece was refused.
  bool refused() const { return m_refused; }
  // Characters that can still be appended.
  size_t room() const;
  // The capacity to hand a function that appends to data() by itself, so
  // that the text stays within this IppiText's bound.
  size_t writable_cap() const { return size() + room() + 1; }
  // The same text with n characters of its room kept back (for a closing
  // piece); its refusals are its own.
  IppiText reserving(size_t n) const;

  // A group: open ("( ", "(FW "), what body(IppiText&) appends, ") ". Room
  // for the ") " is kept while the body is written, so a group that was
  // opened is always closed; a group whose body appends no piece is left
  // out. Returns the body's pieces + 2, or 0.
  template <class Body>
  int group(const char* open, Body body) {
    const size_t mark = size();
    if (!reserving(2).put(open)) return 0;
    IppiText inner = reserving(2);
    const int pieces = body(inner);
    if (pieces == 0) {
      truncate(mark);
      return 0;
    }
    return pieces + 1 + piece(") ");
  }

 private:
  char* m_buffer;
  size_t m_cap;
  size_t m_limit;  // the text stays below this many characters
  bool m_refused = false;
};

// A reading built in a buffer of its own.
struct IppiReading {
  IppiReading() = default;
  IppiReading(const IppiReading&) = delete;
  IppiReading& operator=(const IppiReading&) = delete;

  char text[kIppiBufferSize] = "";
  IppiText out{text, sizeof text};
};
