// CHostSession: what an application holds for one speech server (HSERVER).
//
// It reads kvxapi.conf, asks the server for its information and voices
// through short-lived transports, keeps the voice records, creates and
// releases the application's channels in a table of 2048 slots under a
// recursive lock, and writes the library's optional log file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/critsec.h"
#include "base/dispatch.h"
#include "client/kvxapi.h"

class CVoicepipe;
class CWireLink;

class CHostSession {
 public:
  static constexpr size_t kChannelSlots = 2048;
  static constexpr int kDefaultAckWait = 30000;

  // af 0: the server named in the configuration; af 2: port and address are
  // the application's (port 0 means 6666, a null address 127.0.0.1).
  CHostSession(int af, int port, const char* address);
  virtual ~CHostSession();

  CHostSession(const CHostSession&) = delete;
  CHostSession& operator=(const CHostSession&) = delete;

  // First contact: 1 the server answered, 0 none could be reached, -1 no
  // memory, -2 the family is not IPv4.
  int Finit();
  // Refreshes the server information first; null when no transport could
  // be created.
  _GET_SRVINFO_DATA* GetServerInfo();
  uint32_t GetSrvType() const { return m_info.ServerType; }
  uint32_t GetStatus() const { return m_info.Status; }

  // Builds the voice records (asks the server again with refresh); returns
  // the voice count. link null: a transport of its own is used.
  int Enumerate(int refresh, CWireLink* link);
  int VoiceCount() const { return static_cast<int>(m_voices.size()); }
  const _KVX_CASTLIST_DATA* Voice(size_t index) const;

  // Creates and opens a channel: 0 and *id; 1 a voice name is not known;
  // -50 more than one voice named; -1 no memory or no free slot; -3 the
  // reserved slot was lost; otherwise the channel's open result.
  int InitChannel(const char* voices, CDispatch* dispatcher, unsigned long* id);
  // 0 when a channel with that identifier was deleted, -3 when none exists.
  int ReleaseChannel(unsigned long id);
  // 5 locked, 6 not locked, -3 unknown identifier.
  int GetLockInfo(unsigned long id);
  // 0 with the channel locked and returned, -3 unknown identifier.
  int LockChannel(unsigned long id, CVoicepipe** channel);
  // The lock around the channel table (recursive).
  critsec& TableLock() { return m_tableLock; }

  // Logging, shared by every context of the process: one line per event
  // when [DEBUG] LogFile names a file. Levels: 'I', 'W', 'E'.
  static void Log(char level, const char* where, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // Appends a line of at most 511 characters (longer ones are dropped).
  static void Write(const char* line);
  // "yy-mm-dd_HHhMMmSSsmmm" of the local time (buffer of 32 bytes).
  static void GetTime(char* buffer);
  static bool LogOn();

  // Copies the low byte of each wide character of src to dst, at most max
  // characters, stopping at the wide NUL; dst (max + 1 bytes) is always
  // terminated. Returns the count copied.
  static int wstr2cstr(char* dst, const uint16_t* src, int max);

 private:
  struct Slot {
    std::unique_ptr<CVoicepipe> channel;
    bool reserved = false;  // held for a channel being opened
  };

  void ReadConfiguration(int af, int port, const char* address);
  static void ReadLogSetting(const std::string& config);
  // A transport of its own to the server; null when none could be made.
  std::unique_ptr<CWireLink> NewLink() const;
  // Takes info as link read it (converted for a server of the other byte
  // order).
  void TakeServerInfo(const CWireLink& link, _GET_SRVINFO_DATA info);
  int FindVoice(const std::string& name) const;
  int ReserveSlot();

  int m_family = 0;
  int m_port = 0;
  std::string m_address;
  std::vector<_KVX_CASTLIST_DATA> m_voices;
  _GET_SRVINFO_DATA m_info{};
  std::array<Slot, kChannelSlots> m_slots;
  int m_ackWait = kDefaultAckWait;
  critsec m_tableLock{true};
};
