// The output of one English reading: texts appended under the reading
// bound (UcsReadingOutput), a word joined to the next one, and the markup
// tokens added since the reading began.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_token.h"

// Bytes of a reading buffer of the English readers.
inline constexpr size_t ETKZ_READING_CAP = 1024;

class EtkzOut {
 public:
  EtkzOut(char* out, size_t cap) : m_out(out), m_cap(cap), m_start(cap == 0 ? 0 : strnlen(out, cap)) {}

  // Appends text; once a text did not fit, nothing more is appended (other
  // readers may write to the same output in between).
  void put(const char* text) {
    if (!m_full) m_full = !UcsReadingOutput(m_out, m_cap).put(text);
  }
  // The blank after the last word becomes a hyphen: the word joins the next
  // one ("twenty-one", "three-fourths").
  void join() {
    const size_t length = strnlen(m_out, m_cap);
    if (length > m_start && m_out[length - 1] == ' ') m_out[length - 1] = '-';
  }
  // The markup tokens added so far.
  int tokens() const { return m_cap == 0 ? 0 : ucs_count_words(m_out + m_start); }

  char* text() const { return m_out; }
  size_t cap() const { return m_cap; }

 private:
  char* m_out;
  size_t m_cap;
  size_t m_start;       // length of the output before the reading
  bool m_full = false;  // a text did not fit
};

// The number speller, the digit reader and the reader of a digit pair (a
// pair starting with 0 digit by digit, a lone 0 "zero", else a number) on
// an output the caller holds; etkz_readers.h tells what they read.
void etkz_spell_number(EtkzOut& out, const char* digits, size_t length, int flags);
void etkz_spell_digits(EtkzOut& out, const char* digits, size_t length, int flags, bool zero_o);
void etkz_spell_pair(EtkzOut& out, const char* digits, size_t length);

// The blank-separated words of text.
std::vector<std::string> etkz_split_blanks(const std::string& text);
