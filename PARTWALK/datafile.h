// Bounded reading of the mail library's 8-bit data files.
//
// The files were designed for scanf-style reading ("%s", "%[^\n]" ...); this
// reader gives the same tokens with every token and text cut to a maximum
// length, so no line of a data file can overflow anything.
#pragma once

#include <cstdio>
#include <string>

class MailDataFile {
 public:
  // Longest key, word or text kept; the rest of it is skipped.
  static constexpr size_t kTokenMax = 111;

  explicit MailDataFile(FILE* file) : m_file(file) {}

  bool at_end();
  // Skips white space (blanks, tabs, line ends), as a scanf blank does.
  void skip_space();
  // Skips the rest of the line and its line feed.
  void skip_line();
  // A run of non-white characters ("%s"); empty at the end of the file.
  std::string word();
  // The characters up to, not including, the first one of stops
  // ("%[^stops]"), cut at kTokenMax: the rest of an over-long text up to the
  // next stop character is skipped.
  std::string text_until(const char* stops);
  // Consumes c when it comes next.
  bool accept(int c);

 private:
  int peek();
  FILE* m_file;
};
