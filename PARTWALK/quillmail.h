// The mail library's facade: the loaded per-language data and the stream
// services that the mail reader uses.
#pragma once

#include <istream>
#include <ostream>

#include "PARTWALK/maildata.h"
#include "PARTWALK/mailinfo.h"

class CQuillMail {
 public:
  CQuillMail();
  ~CQuillMail();
  CQuillMail(const CQuillMail&) = delete;
  CQuillMail& operator=(const CQuillMail&) = delete;

  // Loads the data files that info names; returns (and keeps in status) 0,
  // or the bits of the files that did not load. A second call releases what
  // the first one loaded.
  int Init(CMailInfo* info);

  // Body reader: returns the item type (0, or 1000 to 1003).
  int StreamPagecomb(int& count, int language, CMailInfo* info, std::istream& in, std::ostream& out);
  // Address header reader.
  int StreamReadMailbox(int language, std::istream& in, std::ostream& out);
  // Encoded-word decoder: the number of characters counted as written.
  int StreamDecodeacc(std::istream& in, std::ostream& out);
  // Language recognition: the mail language, 0 when none leads.
  int StreamTonguepick(std::istream& in, unsigned long candidates);

  int status = -1;
  lexList* lexicons = nullptr;
  s2tList* smileyList = nullptr;
  s2tList* abbreviationLists[9] = {};
  s2tList* exceptionLists[9] = {};
  s2tList* addressWordList = nullptr;
  Pattern separators{};
  unsigned char readOptions = 0;
  s2tList* extensionLists[9] = {};

 private:
  void Release();
};
