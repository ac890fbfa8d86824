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

  char voice_[256] = {};
  uint32_t index_ = 0;
  uint32_t count_ = 0;
  int language_ = 0;
  int gender_ = 0;
  int rate_ = 0;
  CHostSession* context_ = nullptr;
};
