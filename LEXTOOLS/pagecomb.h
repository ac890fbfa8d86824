// Body reader: the plain text of one mail body as speakable text, with
// addresses, dates, times, lists, file names, words, smileys, quoting and
// forwarded or answered headers read out in the mail language.
#pragma once

#include <istream>
#include <ostream>

#include "PARTWALK/maildata.h"
#include "PARTWALK/mailinfo.h"

// Item types that a body can announce ("Item Type:" lines, edition "KEB").
enum MailItemType : int {
  kItemStandard = 0,
  kItemNote = 1000,
  kItemTask = 1001,
  kItemPhone = 1002,
  kItemAppointment = 1003,
};

class CPagecomb {
 public:
  // Reads the body from in into out; count receives the number of
  // characters written (text that the scanner copies itself, the line feeds,
  // is not counted). Returns the item type.
  int StreamPagecomb(int language, s2tList* smileys, s2tList* abbreviations[9], s2tList* exceptions[9],
                     s2tList* extensions[9], s2tList* addressWords, Pattern* separators, CMailInfo* info, int& count,
                     std::istream& in, std::ostream& out);
};
