// What the Italian transcription scanners (grapheme to phoneme, stress,
// syllables) share: they read one word from a string stream and write
// through the caller's output cursor, at most a given number of
// characters per call, and never write anything else anywhere.
#pragma once

#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <string>

#include "global/lib_ucs/yyppxdef/yyppxdef.h"

// Thrown by LexerError (flex's fatal errors) to end a scan.
struct TranscriptionScanAborted {};

// The output side of a scan: the cursor, the capacity and the count of
// characters this call has written.
class ScanOutput {
 protected:
  void begin_output(char** cursor, int capacity) {
    m_cursor = cursor;
    m_capacity = capacity < 0 ? 0 : capacity;
    m_written = 0;
  }
  bool full() const { return m_written >= m_capacity; }
  bool fits(int n) const { return n <= m_capacity - m_written; }
  void write(const char* s, int n) {
    std::memcpy(*m_cursor, s, static_cast<size_t>(n));
    *m_cursor += n;
    m_written += n;
  }
  void write_char(char c) { write(&c, 1); }
  // Writes a piece whole, or nothing: 0, or the piece's length when it
  // does not fit (an empty piece always fits).
  int put(const char* s, int n) {
    if (!fits(n)) return n;
    write(s, n);
    return 0;
  }

 private:
  char** m_cursor = nullptr;
  int m_capacity = 0;
  int m_written = 0;
};

// The flex side: fatal errors end the scan, nothing is echoed.
template <class FlexBase>
class TranscriptionScanner : public FlexBase, protected ScanOutput {
 public:
  explicit TranscriptionScanner(std::istream* in) : FlexBase(in, nullptr) {}

 protected:
  void LexerError(const char*) override { throw TranscriptionScanAborted{}; }
  void LexerOutput(const char*, int) override {}
};

// The scanner of one kind a thread keeps for the words it scans, with the
// stream it reads: made at the thread's first word of that kind, then set
// to read each new word from its start as a new scanner would (flex keeps
// its buffer; these scanners have no start conditions). Building a scanner
// and its streams for every word cost more than the scan.
template <class Scanner>
class KeptWordScanner {
 public:
  KeptWordScanner() : m_stream(nullptr, 0), m_in(&m_stream), m_scanner(&m_in) {}
  // The scanner, reading size bytes of data from their start.
  Scanner& start(const char* data, size_t size) {
    m_stream.reset(data, size);
    m_scanner.yyrestart(m_in);
    return m_scanner;
  }

 private:
  PpxWordStream m_stream;
  std::istream m_in;
  Scanner m_scanner;
};

// Runs one scan of a word: the text with one blank appended, its NUL
// included in the stream; the thread's scanner of that kind reads it,
// scan(scanner, cursor) runs it, and a NUL is written where the cursor
// ends. Returns the scanner's result (non-zero: stopped early; the rest of
// the input is dropped) and sets *end to the NUL. A scan that aborted
// leaves the next word a new scanner.
template <class Scanner, class Scan>
int run_word_scan(const char* text, char* out, char** end, Scan scan) {
  thread_local std::unique_ptr<KeptWordScanner<Scanner>> kept;
  thread_local std::string copy;
  char* cursor = out;
  int result = 1;
  try {
    copy.assign(text != nullptr ? text : "");
    copy += ' ';
    if (kept == nullptr) kept = std::make_unique<KeptWordScanner<Scanner>>();
    result = scan(kept->start(copy.c_str(), copy.size() + 1), &cursor);
  } catch (const TranscriptionScanAborted&) {
    kept.reset();
    result = 1;
  } catch (const std::bad_alloc&) {
    kept.reset();
    result = 1;
  }
  *cursor = '\0';
  *end = cursor;
  return result;
}
