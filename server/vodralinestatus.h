// The status-display line of one client connection, which also measures the
// output rate of the connection's channel.
//
// The engine thread writes the state and the byte counts (through the
// notification connection); the main thread reads them when it draws and
// computes the rate. Those fields are atomic. The voice is set by the
// connection's loop when a channel opens; whether the line has one, its
// mode and its rate are atomic, for the main thread's sums.
#pragma once

#include <atomic>
#include <cstdint>

#include "global/engchan/linestatus.h"

class CClientContext;

class CModeEnum;

class CVodraLineStatus : public CAbstractLineStatus {
 public:
  // Real-time byte rate of a line whose voice is not a known mode.
  static constexpr int kDefaultRealTimeRate = 8000;

  // modes (may be null) finds the voice's byte rate; clientName is the
  // peer's dotted address ("...." when unknown).
  CVodraLineStatus(const CModeEnum* modes, const char* clientName);

  void SetLineNumber(int number) override { m_lineNumber = number; }
  int GetLineNumber() const override { return m_lineNumber; }
  void SetByteCount(int count) override;
  void AddBytes(int count) override;
  const char* GetVoiceName() const override { return m_voiceName; }
  void SetVoiceName(const char* name) override;
  void SetState(int state) override;
  const char* GetStateText() const override;
  const char* GetClientName() const override { return m_clientName; }
  const char* GetNetStatusText() const override;
  const char* GetRateText() override;
  int GetModeIndex() const override { return m_modeIndex; }
  // The line runs a voice (its name is neither "NO VOICE" nor the
  // enumerator's).
  bool HasVoice() const { return m_hasVoice; }
  // The client connection told of every state change.
  void SetOwner(CClientContext* owner) { m_owner = owner; }

  int GetState() const { return m_state; }
  int GetRealTimeRate() const { return m_realTimeRate; }
  bool Changed() const { return m_changed; }

  // The relative output rate in thousandths of real time, measured over the
  // window since the last reset; with reset the window restarts now.
  int ComputeRate(bool reset);

  // The same operations at a given time (milliseconds of a monotonic
  // clock), for the rate arithmetic.
  void AddBytesAt(int count, int64_t nowMs);
  void SetByteCountAt(int count, int64_t nowMs);
  int ComputeRateAt(bool reset, int64_t nowMs);

  static int64_t NowMs();

 private:
  static constexpr int kNameSize = 150;

  std::atomic<bool> m_changed{false};
  std::atomic<int> m_realTimeRate{kDefaultRealTimeRate};
  std::atomic<bool> m_hasVoice{false};
  int m_relativeRate = 0;          // thousandths of real time
  std::atomic<int> m_netState{1};  // 1 Connected, 0 Listening
  std::atomic<int> m_state{kInitializing};
  char m_voiceName[kNameSize] = "NO VOICE";
  char m_clientName[kNameSize] = "....";
  char m_rateText[16] = "0";
  std::atomic<int64_t> m_windowStartBytes{0};
  std::atomic<int64_t> m_byteCount{0};
  std::atomic<int64_t> m_windowStartMs{0};
  std::atomic<int64_t> m_lastCountMs{0};
  CClientContext* m_owner = nullptr;
  int m_lineNumber = -1;
  std::atomic<int> m_modeIndex{-1};
  const CModeEnum* m_modes;
};
