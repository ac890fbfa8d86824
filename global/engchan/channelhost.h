// The engine channel as its engine instance sees it: the host (SycHost) of
// the engine, working on the channel's bridge. The text input module takes
// client text from it, the per-channel controller client commands, and the
// audio output module its audio output (CAudioDest), paced with the
// channel's capacity.
#pragma once

#include <memory>

#include "global/engchan/enginebridge.h"
#include "global/syc/sychost.h"

class CChannelHost : public SycHost {
 public:
  // The bridge must outlive the host; capacity is the channel's pacing
  // capacity ([SERVER] Capacity as the channel read it at its start).
  CChannelHost(EngineBridge* bridge, int capacity) : m_bridge(bridge), m_capacity(capacity) {}

  void SetCapacity(int capacity) { m_capacity = capacity; }

  // The bridge's running flag.
  void SetRunning(int running) override;
  // Parameter defaults (volume 32767, pitch 100, speed 100), ring emptied.
  void InitParams() override;
  int GetText(char* buf, int len) override;
  // Drops the pending text, which then no longer counts as spoken; after a
  // reset tells the client the reset is done.
  void EndText() override;
  // Tells the client once that the engine needs text, then sleeps on the
  // text event unless commands are pending or the channel is stopping.
  void WaitText() override;
  int GetCommand(int* value) override;
  // Sleeps on the text event for at most ms; returns at once when commands
  // are pending.
  int WaitCommand(int ms) override;
  // A parameter change reported by the controller becomes a notification.
  void NotifyParam(const SycMastMsg* msg) override;
  std::unique_ptr<IAudioOut> OpenAudio(int rate, int coding) override;
  // One output pass of the bridge's audio output object.
  int ServiceAudio(int flags) override;
  bool StopRequested() const override;

 private:
  // Whether the engine may sleep on the text event: it exists, no command
  // is pending and the channel is not stopping.
  bool MayWait() const;

  EngineBridge* m_bridge;
  int m_capacity;
};
