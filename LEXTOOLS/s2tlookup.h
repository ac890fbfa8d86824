// Looking a word up in a pair list on a working copy (the application's
// search may alter the word it is given).
#pragma once

#include <string>

#include "PARTWALK/mailservices.h"

// The replacement text listed for word, or null.
inline const char* s2t_lookup(s2tList* list, std::string word) {
  if (list == nullptr) return nullptr;
  return reinterpret_cast<const char*>(CTools().search_s2t(reinterpret_cast<unsigned char*>(word.data()), list));
}
