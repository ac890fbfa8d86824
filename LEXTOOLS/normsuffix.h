// File-extension normaliser: a file name read as its name, the word for "."
// and the spoken name of its extension.
#pragma once

#include <ostream>

#include "PARTWALK/mailservices.h"

class CNormsuffix {
 public:
  // Pastes the reading of file name to out, adding its length to *count.
  // extensions has nine lists indexed by mail language number.
  void TraiterFichierExt(const char* name, int language, s2tList* extensions[9], int* count, std::ostream& out);
};
