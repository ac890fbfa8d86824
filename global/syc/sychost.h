// The engine instance's link to the channel that runs it: the server's
// engine channel (global/engchan), or a test's stand-in. SycMain gives it
// to the engine; an engine that runs on its own (tools, framework tests)
// has none.
//
// Modules and the per-channel controller reach the host through the
// functions below, which take the engine instance; without a host they do
// what an engine with no client expects: no text (the input has ended), no
// command, no notification, and audio that goes nowhere.
#pragma once

#include <memory>

#include "global/syc/sycaudio.h"

struct SycProcess;
struct SycMastMsg;

class SycHost {
 public:
  virtual ~SycHost() = default;

  // The engine's exec has started (1) or ended (0).
  virtual void SetRunning(int running) = 0;

  // Client text, for the text input module: parameter defaults at its
  // global init; the next piece of text into buf (len bytes with the
  // terminator): 1 the last piece, 2 more follows, 0 nothing now, -1 no more
  // text will come; dropping the pending text; sleeping until the client
  // side posts text, a command, a stop or a wake-up.
  virtual void InitParams() = 0;
  virtual int GetText(char* buf, int len) = 0;
  virtual void EndText() = 0;
  virtual void WaitText() = 0;

  // Client commands and parameter reports, for the per-channel controller:
  // the next command character (its value through *value), 0 when none; a
  // parameter change the controller reports to the client.
  virtual int GetCommand(int* value) = 0;
  virtual void NotifyParam(const SycMastMsg* msg) = 0;
  // Sleeps until the client side posts text or a command, at most ms
  // milliseconds: 1 woken by the client, 0 the time ran out. A host without
  // an event sleeps the whole time.
  virtual int WaitCommand(int ms);

  // True once the channel was stopped: no text will come and nobody takes
  // the engine's output any more. The scheduler then ends the engine's
  // exec at its next step. Cheap: asked at every step.
  virtual bool StopRequested() const { return false; }

  // Audio, for the audio output module: the channel's audio output at rate
  // Hz in coding (null when it cannot be created), and one output pass of
  // it (flags bit 0).
  virtual std::unique_ptr<IAudioOut> OpenAudio(int rate, int coding) = 0;
  virtual int ServiceAudio(int flags) = 0;
};

// The host's functions for a module or the controller, by engine instance.
void BridgeInit(SycProcess* engine);
int BridgeGetText(SycProcess* engine, char* buf, int len);
void BridgeEndText(SycProcess* engine);
void BridgeWaitText(SycProcess* engine);
int BridgeGetCommand(SycProcess* engine, int* value);
int BridgeWaitCommand(SycProcess* engine, int ms);
void BridgeNotifyParam(SycProcess* engine, const SycMastMsg* msg);
int BridgeServiceAudio(SycProcess* engine, int flags);
// True once the engine's channel was stopped (false without a host).
bool BridgeStopRequested(SycProcess* engine);
