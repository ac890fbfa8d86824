// The builders behind the German readers (gppg_readers.h): each appends
// words, every word followed by one blank, to a string of the reading
// under way; the readers then hand the string to the bounded output. Only
// this folder uses them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gppg {

// Appends word and one blank.
void add(std::string& s, std::string_view word);
// A table text without its trailing blank.
std::string_view bare(const char* text);
// The digit run at the start of text, and the digit runs of text one after
// another (other characters separate them).
std::string_view leading_digits(std::string_view text);
class DigitRuns {
 public:
  explicit DigitRuns(std::string_view text) : m_text(text) {}
  // The next run, or an empty view when none is left.
  std::string_view next();

 private:
  std::string_view m_text;
  size_t m_at = 0;
};
// A run without one leading zero before another digit ("07" -> "7").
std::string_view without_leading_zero(std::string_view digits);
// Whether a run is made of zeros only (true for the empty run).
bool all_zeros(std::string_view digits);

// The readings (gppg_readers.h tells what each reads).
void digit_names(std::string& s, std::string_view digits);
void cardinal(std::string& s, std::string_view digits);
bool group(std::string& s, std::string_view digits, int scale);
void ordinal(std::string& s, std::string_view digits, int a, int b);
void normalised(std::string& s, std::string_view word);
void decimal(std::string& s, std::string_view text, char thousands_separator);
void year(std::string& s, std::string_view digits);
void year4(std::string& s, std::string_view digits);
// The word of a scale word of the n-th three-digit group, in the singular
// when the group's value is one ("milli^on", "milli^arde").
std::string scale_word(int n, bool singular);

// Appends the words of s to out (capacity cap) under the reading bound,
// word by word; the words appended.
int emit(char* out, size_t cap, const std::string& s);

}  // namespace gppg
