// The server's handle on one engine instance.
//
// A client connection creates a channel when it asks for a notification
// port; the open request starts the engine thread on a command line built
// from the voice's mode file; the other channel requests become calls on
// this object, which hands text and commands to the engine through the
// channel's bridge. Every operation runs on the one server thread that
// serves the channel's connection (its client loop); the
// results go to the client unchanged (1 ok, 0 refused, -3 engine not
// running, -4 no memory, -5 busy).
#pragma once

#include <pthread.h>

#include <atomic>
#include <string>

#include "global/engchan/channelhost.h"
#include "global/engchan/cmdline.h"
#include "global/engchan/enginebridge.h"

class CAbstractLineStatus;
class CSpeechNotifySink;
struct SycModuleDesc;

class CEngineChannel {
 public:
  // The line status is the client connection's; it is told the channel's
  // states and its voice, and must outlive the channel.
  explicit CEngineChannel(CAbstractLineStatus* line);
  // Resets and stops the engine and joins its thread.
  ~CEngineChannel();

  CEngineChannel(const CEngineChannel&) = delete;
  CEngineChannel& operator=(const CEngineChannel&) = delete;

  // The open request on a voice identifier: builds the command line, reads
  // the channel's pacing capacity and starts the engine thread. 1 started;
  // -1 when the voice is refused (StartError says why), a thread already
  // runs, or the thread cannot be created.
  int Start(const char* voice);
  // 1 stopped, 0 stopped and a running engine woken, -3 already stopped while
  // the engine is not running.
  int Stop();
  // Queues client text (length 0: up to its NUL). 1 queued, -5 no text or the
  // previous text not consumed yet, -4 no memory, -3 stored but the engine is
  // not running. Without wake the engine is not woken: the caller calls
  // WakeForText later (after its replies went out).
  int AddText(const char* text, int length, bool wake = true);
  // Wakes the engine for the text queued last.
  void WakeForText();
  // 1 posted, 0 command ring full, -3 engine not running.
  int PostCommand(char command, int value);

  int GetSpeed();
  int SetSpeed(int percent);
  int GetPitch();
  int SetPitch(int percent);
  int GetVolume();
  int SetVolume(int volume);
  int Pause();
  int Resume();
  int Reset();
  // 0 not opened, 1 the engine is not running (starting, failed, ended), else
  // the bridge's state: 2 idle and waiting for text, 4 busy.
  int GetStatus();
  // The client's flow-control word (-1: none); wakes the engine. 1.
  int Wakeup(int word);
  // 1 set, 0 the channel lock was not available.
  int SetSink(CSpeechNotifySink* sink);
  // 1 cleared, 0 the channel lock was busy (nothing changed).
  int ClearSink();

  // Why the last Start refused the voice (empty when it did not).
  const std::string& StartError() const { return m_startError; }
  // The engine's argument table of the last Start.
  int ArgCount() const { return m_argc; }
  const char* Arg(int index) const { return index >= 0 && index < m_argc ? m_argv[index] : nullptr; }

  // Engine instances of all channels run on this module registry instead of
  // the built-in one (null: the built-in registry). For test programs only.
  static void UseRegistry(const SycModuleDesc* registry, int rows);

 private:
  friend void* EngineThreadMain(void* channel);

  // Engine thread steps.
  void RunEngine();
  void ReportStart(int status);
  void EndEngine(bool executed);
  void RecoverFromCrash();
  void SetLine(int state);

  pthread_t m_thread{};
  bool m_threadStarted = false;
  char m_voice[kEngineVoiceSize] = {};
  size_t m_textCapacity = 0;
  char m_engineName[8] = {};
  char* m_argv[kEngineMaxArgs + 2] = {};  // the engine's name, 19 arguments, null
  int m_argc = 0;
  char m_commandLine[kEngineCommandLineSize] = {};
  char m_argBuffer[kEngineArgBufferSize] = {};
  std::string m_logDir;  // [PATH] Log as Start read it: the engine thread's crash dumps
  // 0 not started, 1 running (initialised), -1 the start failed.
  std::atomic<int> m_engineState{0};
  std::atomic<int> m_rateMode{0};
  CAbstractLineStatus* m_line;
  EngineBridge m_bridge;
  bool m_bridgeReady = false;
  CChannelHost m_host{&m_bridge, 0};
  std::string m_startError;
};

// Body of a channel's engine thread (argument: the channel).
void* EngineThreadMain(void* channel);
// Put THREAD under the batch scheduling policy engine threads set up under,
// or back under the normal one they run under (enginethread.cpp says why);
// a thread that cannot take a policy keeps its own.
void SetBatchScheduling(pthread_t thread);
void SetNormalScheduling(pthread_t thread);
