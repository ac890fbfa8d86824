// HTML to text: tags become line breaks, tabs, rules or blanks, character
// entities single 8-bit characters or short bracketed words, runs of white
// space one blank.
#pragma once

#include <istream>
#include <string>

#include "LEXTOOLS/memstream.h"

class CTagsieve {
 public:
  // Strips the HTML read from in into out and writes a final NUL; returns
  // the number of characters in out after the call (the NUL included).
  int ParseAndPaste(std::istream& in, CoolOstrstream& out, int unused);

 private:
  bool GetNextChar(char& c);
  void PutChar(char c);
  void PutStr(const char* s);
  // Collects a tag after its "<" (at most 511 characters kept).
  std::string GetTag();
  // Acts on a tag; returns the new blank count.
  int PasteHTMLTag(const std::string& tag);
  // Collects an entity name after its "&".
  std::string GetSpecialChar();
  void PasteSpecialChar(const std::string& name);
  void PasteSpecialCharString(const std::string& name);
  bool PasteNumericEntity(const std::string& name);

  std::istream* m_in = nullptr;
  CoolOstrstream* m_out = nullptr;
  int m_tagState = 0;  // 0 none, 1 inside a form, 2 inside a script
};
