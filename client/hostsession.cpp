/*
 * Keeps one speech server's address, information and voice list, and opens channels in a fixed
 * table of slots. The constructor reads settings without contacting the server; Finit makes the
 * first contact and fills m_info and m_voices, and GetServerInfo runs it while Status is 0.
 * InitChannel looks names up in m_voices, so the voices must have been fetched before a channel
 * can open. A slot's index serves as the channel's identifier, and m_slots is searched and changed
 * under m_tableLock.
 */
#include "client/hostsession.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "base/bounded.h"
#include "base/cprofile.h"
#include "base/paths.h"
#include "client/modeinfo.h"
#include "client/voicepipe.h"
#include "client/wirelink.h"
#include "client/wirerecords.h"

using namespace kvx::wire;

namespace {

constexpr const char* kSection = "DEFAULTSERVER";

}  // namespace

CHostSession::CHostSession(int af, int port, const char* address) {
  m_info.ServerType = 0xFFFFFFFF;
  // Status 0 marks a context without a successful first contact; GetServerInfo tests it to decide
  // whether to run Finit. The 0xFFFFFFFF fields hold no server value yet.
  m_info.Status = 0;
  m_info.Version = 0xFFFFFFFF;
  m_info.InstalledVoices = 0;
  m_info.RateMode = m_info.MaxChannels = m_info.MaxRealTimeRate = m_info.CurrentRate =
      m_info.RunningChannels = 0xFFFFFFFF;
  ReadConfiguration(af, port, address);
}

CHostSession::~CHostSession() = default;

void CHostSession::ReadConfiguration(int af, int port, const char* address) {
  const std::string config = kvx::config_path("kvxapi.conf");
  CProfile profile;
  int status = 0;
  m_ackWait = profile.GetInt(kSection, "Delay", kDefaultAckWait, status, config.c_str(), true);
  if (m_ackWait < 0) m_ackWait = 0;
  ReadLogSetting(config);

  if (af == 0) {
    char family[32];
    profile.GetString(kSection, "AF", "INET", family, sizeof family, config.c_str(), true);
    // The comparison is exact, so "inet" or another family gives 0, which Finit later reports as
    // -2.
    m_family = std::strcmp(family, "INET") == 0 ? AF_INET : 0;
    char adr[256];
    profile.GetString(kSection, "Adr", kDefaultServerAddress, adr, sizeof adr, config.c_str(), true);
    m_address = adr;
    m_port = profile.GetInt(kSection, "Port", kDefaultServerPort, status, config.c_str(), true);
  } else {
    m_family = af;
    m_port = port;
    m_address = address != nullptr ? address : kDefaultServerAddress;
  }
}

std::unique_ptr<CWireLink> CHostSession::NewLink() const {
  std::unique_ptr<CWireLink> link(new (std::nothrow) CWireLink(m_address.c_str(), m_port, nullptr));
  // A failed allocation and a failed Finit both end as null, so callers cannot tell them apart.
  if (!link || link->Finit(nullptr) == 0) return nullptr;
  return link;
}

void CHostSession::TakeServerInfo(const CWireLink& link, _GET_SRVINFO_DATA info) {
  // info was passed by value, so the swap changes this copy and not the caller's record.
  if (link.NeedSWAP()) SwapSrvInfo(&info);
  // Everything but the voice count, which is the context's own.
  const uint32_t voices = m_info.InstalledVoices;
  m_info = info;
  m_info.InstalledVoices = voices;
}

int CHostSession::Finit() {
  if (m_family != AF_INET) return -2;
  const std::unique_ptr<CWireLink> link = NewLink();
  if (!link) return -1;
  _GET_SRVINFO_DATA info{};
  const int result = link->GetServerInfo(&info);
  if (result == 0) return 0;

  // The voices are fetched over the link that is already open. The count is stored before
  // TakeServerInfo, which carries it over when it replaces the rest of m_info.
  m_info.InstalledVoices = static_cast<uint32_t>(Enumerate(1, link.get()));
  // With -1, just the status and server type are taken; the remaining fields keep their earlier
  // values.
  if (result == -1) {
    m_info.Status = 1;
    m_info.ServerType = info.ServerType;
  } else {
    TakeServerInfo(*link, info);
  }
  return 1;
}

_GET_SRVINFO_DATA* CHostSession::GetServerInfo() {
  if (m_info.Status == 0) {
    // Results 0 and -2 still return m_info as it stands; null is kept for a transport that could
    // not be made.
    if (Finit() == -1) return nullptr;
    return &m_info;
  }
  const std::unique_ptr<CWireLink> link = NewLink();
  if (!link) return nullptr;
  _GET_SRVINFO_DATA info{};
  // When the refresh fails, the information from the last success stays and is returned.
  if (link->GetServerInfo(&info) == 1) TakeServerInfo(*link, info);
  return &m_info;
}

// The pointer refers into m_voices and becomes invalid when Enumerate clears or replaces the list.
const _KVX_CASTLIST_DATA* CHostSession::Voice(size_t index) const {
  return index < m_voices.size() ? &m_voices[index] : nullptr;
}

namespace {

_KVX_CASTLIST_DATA castlist_record(const TTSEMODEINFO& mode) {
  _KVX_CASTLIST_DATA record{};
  record.Gender = mode.Gender;
  record.Language = mode.Language;
  record.SamplesPerSec = record.SamplesPerSec2 = mode.SamplesPerSec;
  record.FormatTag = record.FormatTag2 = mode.FormatTag;
  // wstr2cstr writes up to max + 1 bytes, so one byte of the field is held back for the NUL.
  CHostSession::wstr2cstr(record.Speaker, mode.Speaker, sizeof record.Speaker - 1);
  CHostSession::wstr2cstr(record.ModeName, mode.ModeName, sizeof record.ModeName - 1);
  kvx::bounded_copy_n(record.VoiceId, sizeof record.VoiceId, mode.Cmd, sizeof mode.Cmd - 1);
  return record;
}

}  // namespace

int CHostSession::Enumerate(int refresh, CWireLink* link) {
  if (refresh == 0 && !m_voices.empty()) return VoiceCount();
  // Cleared before the server is asked, so a refresh that fails leaves an empty list instead of
  // old records.
  if (refresh != 0) m_voices.clear();

  // Declared at function level so that a transport made here outlives every use of link below.
  std::unique_ptr<CWireLink> own;
  if (link == nullptr) {
    own = NewLink();
    if (!own) return 0;
    link = own.get();
  }
  const int count = link->GetNbMode();
  // The count comes from the server: it is bounded before count records
  // are read.
  if (count <= 0 || static_cast<uint32_t>(count) > kMaxModes) return 0;

  std::vector<unsigned char> images;
  std::vector<_KVX_CASTLIST_DATA> records;
  try {
    images.resize(static_cast<size_t>(count) * kModeInfoSize);
    records.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (link->GetModeInfo(count, images.data(), images.size()) != 1) return 0;
  for (int i = 0; i < count; ++i) {
    unsigned char* image = &images[static_cast<size_t>(i) * kModeInfoSize];
    // The image must be in local order before DecodeModeInfo reads its fields; the swap is done in
    // place.
    if (link->NeedSWAP()) SwapModeInfo(image);
    TTSEMODEINFO mode;
    DecodeModeInfo(image, mode);
    records.push_back(castlist_record(mode));
  }
  // The list is replaced in one step, after all records have been decoded.
  m_voices = std::move(records);
  return count;
}

int CHostSession::wstr2cstr(char* dst, const uint16_t* src, int max) {
  int n = 0;
  while (n < max && src[n] != 0) {
    // Only the low byte survives: 0x0141 becomes 0x41, 'A'.
    dst[n] = static_cast<char>(src[n] & 0xFF);
    ++n;
  }
  dst[n] = '\0';
  return n;
}

int CHostSession::FindVoice(const std::string& name) const {
  // If identifiers repeat, ignoring case, the lowest index wins.
  for (size_t i = 0; i < m_voices.size(); ++i) {
    if (strcasecmp(m_voices[i].VoiceId, name.c_str()) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Returns the lowest free index. Setting reserved under the lock keeps two threads from getting
// the same slot before either has stored a channel.
int CHostSession::ReserveSlot() {
  std::lock_guard<critsec> guard(m_tableLock);
  for (size_t i = 0; i < m_slots.size(); ++i) {
    if (m_slots[i].channel == nullptr && !m_slots[i].reserved) {
      m_slots[i].reserved = true;
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CHostSession::InitChannel(const char* voices, CDispatch* dispatcher, unsigned long* id) {
  if (voices == nullptr || id == nullptr) return 1;
  // The names are separated by commas; blanks before each name are skipped.
  std::vector<std::string> names;
  // "anna, bob" gives "anna" and "bob"; blanks after a name stay part of it. Even an empty string
  // yields one empty name, so names[0] exists below.
  const char* p = voices;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* comma = std::strchr(p, ',');
    names.emplace_back(p, comma != nullptr ? static_cast<size_t>(comma - p) : std::strlen(p));
    if (comma == nullptr) break;
    p = comma + 1;
  }
  int voice = -1;
  // Every name is checked before the number of names, so a list with an unknown name returns 1,
  // and -50 means that all were known.
  for (const std::string& name : names) {
    voice = FindVoice(name);
    if (voice < 0) return 1;
  }
  if (names.size() > 1) return -50;

  const int slot = ReserveSlot();
  if (slot < 0) return -1;
  auto release_slot = [this, slot] {
    std::lock_guard<critsec> guard(m_tableLock);
    m_slots[static_cast<size_t>(slot)].reserved = false;
  };
  std::unique_ptr<CVoicepipe> channel(new (std::nothrow) CVoicepipe(this, dispatcher, static_cast<unsigned long>(slot)));
  if (!channel) {
    release_slot();
    return -1;
  }
  // A copy, so that the later steps do not depend on m_voices still holding this record.
  const _KVX_CASTLIST_DATA record = m_voices[static_cast<size_t>(voice)];
  _WOpenParamVodra params =
      MakeOpenParam(names[0].c_str(), record.Language, static_cast<uint16_t>(record.Gender));
  // The slot stays reserved while the channel opens, so that no other
  // thread can reach a half-open channel.
  const int result = channel->Finit(&params, m_address.c_str(), m_port, m_ackWait);
  if (result != 0) {
    // The channel is destroyed before its slot is given up, so its identifier cannot be reused
    // while it still exists.
    channel.reset();
    release_slot();
    return result;
  }
  channel->SetInfoVoice(&record);

  std::lock_guard<critsec> guard(m_tableLock);
  Slot& entry = m_slots[static_cast<size_t>(slot)];
  if (!entry.reserved) return -3;
  // Clearing reserved and storing the channel happen under one lock; in between, the slot would
  // look free to ReserveSlot.
  entry.reserved = false;
  entry.channel = std::move(channel);
  *id = static_cast<unsigned long>(slot);
  return 0;
}

int CHostSession::ReleaseChannel(unsigned long id) {
  std::lock_guard<critsec> guard(m_tableLock);
  // A slot that is reserved but still opening has no channel, so it counts as unknown here.
  if (id >= m_slots.size() || m_slots[id].channel == nullptr) return -3;
  m_slots[id].channel.reset();
  return 0;
}

int CHostSession::GetLockInfo(unsigned long id) {
  std::lock_guard<critsec> guard(m_tableLock);
  if (id >= m_slots.size() || m_slots[id].channel == nullptr) return -3;
  return m_slots[id].channel->GetLockChannel() ? 5 : 6;
}

int CHostSession::LockChannel(unsigned long id, CVoicepipe** channel) {
  std::lock_guard<critsec> guard(m_tableLock);
  if (id >= m_slots.size() || m_slots[id].channel == nullptr) return -3;
  // The channel is locked while the table lock is held, so ReleaseChannel cannot delete it between
  // lookup and locking. The pointer handed out is not owning; the slot keeps the channel.
  m_slots[id].channel->LockChannel();
  if (channel != nullptr) *channel = m_slots[id].channel.get();
  return 0;
}
