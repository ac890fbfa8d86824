// CCastlist: a cursor over a server context's voices (HCASTLIST), for
// kvxFindFirstVoice and kvxFindNextVoice.
#pragma once

#include <cstdint>

#include "client/kvxapi.h"

class CHostSession;

class CCastlist {
 public:
  CCastlist() = default;
  virtual ~CCastlist() = default;

  // Binds the cursor to the context and has it ask the server for its
  // voices again; returns the count.
  int Enumerate(CHostSession* context);
  // The next record that satisfies the criteria stored at the first search
  // (voice identifier ignoring case, language, gender, samples per second;
  // null or 0 matches anything); null when there is none. Later calls keep
  // the first call's criteria.
  const _KVX_CASTLIST_DATA* SearchVoice(const char* voice, int language, int gender, int rate);

 private:
  bool Matches(const _KVX_CASTLIST_DATA& record) const;

  char m_voice[256] = {};
  uint32_t m_index = 0;
  uint32_t m_count = 0;
  int m_language = 0;
  int m_gender = 0;
  int m_rate = 0;
  CHostSession* m_context = nullptr;
};
