#include "client/castlist.h"

#include <strings.h>

#include "base/bounded.h"
#include "client/hostsession.h"

int CCastlist::Enumerate(CHostSession* context) {
  context_ = context;
  const int count = context != nullptr ? context->Enumerate(1, nullptr) : 0;
  count_ = count > 0 ? static_cast<uint32_t>(count) : 0;
  return count;
}

bool CCastlist::Matches(const _KVX_CASTLIST_DATA& record) const {
  if (voice_[0] != '\0' && strcasecmp(record.VoiceId, voice_) != 0) return false;
  if (language_ != 0 && record.Language != static_cast<uint32_t>(language_)) return false;
  if (gender_ != 0 && record.Gender != static_cast<uint32_t>(gender_)) return false;
  if (rate_ != 0 && record.SamplesPerSec != static_cast<uint32_t>(rate_)) return false;
  return true;
}

const _KVX_CASTLIST_DATA* CCastlist::SearchVoice(const char* voice, int language, int gender, int rate) {
  if (context_ == nullptr) return nullptr;
  if (index_ == 0) {
    kvx::bounded_copy(voice_, sizeof voice_, voice != nullptr ? voice : "");
    language_ = language;
    gender_ = gender;
    rate_ = rate;
  }
  for (uint32_t i = index_; i < count_; ++i) {
    const _KVX_CASTLIST_DATA* record = context_->Voice(i);
    if (record == nullptr) break;
    if (Matches(*record)) {
      index_ = i + 1;
      return record;
    }
  }
  return nullptr;
}
