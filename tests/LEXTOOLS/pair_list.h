// A pair list built for a test and freed with it.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "PARTWALK/mailservices.h"

// Fills a list through CTools in the constructor and releases it in the destructor, so a pointer
// from get() is valid only while the object lives; copying is barred because two owners would free
// one list twice.
class PairList {
 public:
  PairList(std::initializer_list<std::pair<std::string, std::string>> pairs) {
    // Takes each pair by value, because the elements of an initializer list are const and add_s2t
    // wants writable characters.
    for (auto [key, text] : pairs) {
      CTools().add_s2t(reinterpret_cast<unsigned char*>(key.data()), reinterpret_cast<unsigned char*>(text.data()),
                       &m_list);
    }
  }
  ~PairList() { CTools().del_s2t_list(m_list); }
  PairList(const PairList&) = delete;
  PairList& operator=(const PairList&) = delete;

  s2tList* get() const { return m_list; }

 private:
  s2tList* m_list = nullptr;
};
