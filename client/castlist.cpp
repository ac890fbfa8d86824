/*
 * Walks a context's voice records and hands out those that match the stored criteria, one per
 * call. Enumerate must bind a context first; SearchVoice then resumes from the position kept after
 * the previous match.
 */
#include "client/castlist.h"

#include <strings.h>

#include "base/bounded.h"
#include "client/hostsession.h"

int CCastlist::Enumerate(CHostSession* context) {
  m_context = context;
  const int count = context != nullptr ? context->Enumerate(1, nullptr) : 0;
  m_count = count > 0 ? static_cast<uint32_t>(count) : 0;
  return count;
}

bool CCastlist::Matches(const _KVX_CASTLIST_DATA& record) const {
  if (m_voice[0] != '\0' && strcasecmp(record.VoiceId, m_voice) != 0) return false;
  if (m_language != 0 && record.Language != static_cast<uint32_t>(m_language)) return false;
  if (m_gender != 0 && record.Gender != static_cast<uint32_t>(m_gender)) return false;
  if (m_rate != 0 && record.SamplesPerSec != static_cast<uint32_t>(m_rate)) return false;
  return true;
}

const _KVX_CASTLIST_DATA* CCastlist::SearchVoice(const char* voice, int language, int gender, int rate) {
  if (m_context == nullptr) return nullptr;
  if (m_index == 0) {
    kvx::bounded_copy(m_voice, sizeof m_voice, voice != nullptr ? voice : "");
    m_language = language;
    m_gender = gender;
    m_rate = rate;
  }
  for (uint32_t i = m_index; i < m_count; ++i) {
    const _KVX_CASTLIST_DATA* record = m_context->Voice(i);
    // m_count is a snapshot: if the context has since been enumerated again and holds fewer
    // voices, Voice returns null and the search ends.
    if (record == nullptr) break;
    if (Matches(*record)) {
      // A match at index 2 stores 3, so the next call starts at record 3.
      m_index = i + 1;
      return record;
    }
  }
  return nullptr;
}
