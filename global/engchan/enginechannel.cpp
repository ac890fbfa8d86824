// CEngineChannel: the operations of the server's main thread.
#include "global/engchan/enginechannel.h"

#include <cstdlib>
#include <cstring>

#include "base/bounded.h"
#include "base/critsec.h"
#include "global/engchan/engineevent.h"
#include "global/engchan/linestatus.h"
#include "global/engchan/serverconf.h"
#include "global/engchan/speechnotifysink.h"

namespace {

// The text lock of the server half, for one operation.
class TextLock {
 public:
  // Also works on a bridge without a text lock, where both calls do nothing.
  explicit TextLock(EngineBridge& bridge) : m_bridge(bridge) { BridgeTextLock(&m_bridge); }
  ~TextLock() { BridgeTextUnlock(&m_bridge); }
  TextLock(const TextLock&) = delete;
  TextLock& operator=(const TextLock&) = delete;

 private:
  EngineBridge& m_bridge;
};

}  // namespace

CEngineChannel::CEngineChannel(CAbstractLineStatus* line) : m_line(line) {
  kvx::bounded_copy(m_engineName, sizeof m_engineName, "HALVI32");
  m_argv[0] = m_engineName;
  m_argc = 1;
  m_bridgeReady = BridgeServerInit(&m_bridge);
}

CEngineChannel::~CEngineChannel() {
  Reset();
  Stop();
  if (m_bridge.channel_event != nullptr && m_rateMode == RT_MODE_BATCH && m_threadStarted) {
    EngineEventWait(m_bridge.channel_event);
  }
  // The join must come before the bridge is freed, because the engine thread uses its locks and
  // events until it ends.
  if (m_threadStarted) pthread_join(m_thread, nullptr);
  if (m_bridgeReady) BridgeServerFree(&m_bridge);
}

void CEngineChannel::SetLine(int state) {
  if (m_line != nullptr) m_line->SetState(state);
}

int CEngineChannel::Start(const char* voiceId) {
  m_startError.clear();
  if (!m_bridgeReady) {
    m_startError = "the channel could not be created";
    return -1;
  }
  if (m_threadStarted) {
    m_startError = "the channel is already open";
    return -1;
  }
  // The engine thread and the command line work from this copy, so the caller's string is not
  // needed after the call.
  kvx::bounded_copy(m_voice, sizeof m_voice, voiceId != nullptr ? voiceId : "");
  const char* voice = m_voice;

  const EngineCommandSettings settings = LoadEngineCommandSettings();
  if (!BuildEngineCommandLine(voice, settings, m_commandLine, sizeof m_commandLine, &m_startError)) return -1;
  m_logDir = settings.log_dir;
  m_host.SetCapacity(kvx::server_capacity());
  // A raw command line names no voice, so the line status is not given one.
  if (voice[0] != '-' && m_line != nullptr) m_line->SetVoiceName(voice);

  kvx::bounded_copy(m_engineName, sizeof m_engineName, "HALVIX");
  m_argv[0] = m_engineName;
  // The split writes behind the engine's name. At the limit of 19 arguments m_argc is 20, and the
  // closing null takes index 20, the last of the 21 entries.
  m_argc = 1 + SplitCommandLine(m_commandLine, m_argBuffer, sizeof m_argBuffer, m_argv + 1, kEngineMaxArgs);
  m_argv[m_argc] = nullptr;

  // Set before the thread exists, so that a state the new thread stores cannot be overwritten
  // here.
  m_engineState = 0;
  const int rc = pthread_create(&m_thread, nullptr, EngineThreadMain, this);
  if (rc != 0) {
    // pthread_create returns its error number instead of setting errno.
    m_startError = std::string("the engine thread could not be created: ") + std::strerror(rc);
    return -1;
  }
  m_threadStarted = true;
  // A thread takes its creator's name: the engine's would be its server
  // loop's.
  pthread_setname_np(m_thread, "kvx-engine");
  return 1;
}

int CEngineChannel::Stop() {
  TextLock lock(m_bridge);
  // A first stop gets past this test because the stop flag is still 0; only a repeated one, after
  // the engine has left state 0 and is not running, is turned away.
  if (!m_bridge.running && m_engineState != 0 && m_bridge.stop) return -3;
  // Whether the engine runs is read before the stop: the engine thread sees
  // the flag at its next scheduler step and may have ended before the event
  // is posted.
  const bool was_running = m_bridge.running != 0;
  m_bridge.stop = 1;
  SetLine(CAbstractLineStatus::kEnding);
  std::free(m_bridge.text);
  m_bridge.text = nullptr;
  m_bridge.text_cursor = nullptr;
  // Must go to 0 together with the buffer, or the next AddText would skip the allocation and copy
  // to a null pointer.
  m_textCapacity = 0;
  if (m_bridge.text_event != nullptr) {
    EngineEventPost(m_bridge.text_event);
    if (was_running) return 0;
  }
  return 1;
}

int CEngineChannel::AddText(const char* text, int length, bool wake) {
  if (text == nullptr || length < 0) return -5;
  // A given length is an upper bound: the text still ends at an earlier NUL.
  const size_t n = length == 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
  if (n == 0) return -5;
  {
    TextLock lock(m_bridge);
    // An empty first byte marks the buffer as free for new text, even though the memory is kept.
    if (m_bridge.text != nullptr && m_bridge.text[0] != '\0') return -5;
    // The buffer only grows: five characters need 6 bytes, and a later text of three reuses them.
    // If realloc fails, the old buffer and its capacity remain valid.
    if (m_textCapacity < n + 1) {
      char* grown = static_cast<char*>(std::realloc(m_bridge.text, n + 1));
      if (grown == nullptr) return -4;
      m_bridge.text = grown;
      m_textCapacity = n + 1;
    }
    std::memcpy(m_bridge.text, text, n);
    m_bridge.text[n] = '\0';
    m_bridge.text_cursor = m_bridge.text;
  }
  // Checked after the copy, so a text given to an engine that is not running stays stored although
  // the result is -3.
  if (!m_bridge.running) return -3;
  if (wake) WakeForText();
  SetLine(CAbstractLineStatus::kSpeaking);
  return 1;
}

void CEngineChannel::WakeForText() { EngineEventPost(m_bridge.text_event); }

int CEngineChannel::PostCommand(char command, int value) {
  {
    TextLock lock(m_bridge);
    if (!m_bridge.running) return -3;
    // Set for a reset too, which never enters the ring, so the pending state is what shows that
    // there is something to fetch.
    m_bridge.idle = kBridgeCommandsPending;
    if (command == '1') {
      // A reset is not queued: it goes before every waiting command.
      m_bridge.reset_pending = 1;
      // Emptying the first byte lets AddText accept new text at once, without giving up the
      // allocation.
      if (m_bridge.text != nullptr) m_bridge.text[0] = '\0';
      m_bridge.text_cursor = nullptr;
    } else if (RingPush(&m_bridge, command, value) == 0) {
      return 0;
    }
  }
  // Posted after the text lock is released, so the woken engine thread does not run straight into
  // it.
  EngineEventPost(m_bridge.text_event);
  return 1;
}

int CEngineChannel::GetSpeed() {
  TextLock lock(m_bridge);
  return m_bridge.speed;
}

int CEngineChannel::SetSpeed(int percent) {
  {
    TextLock lock(m_bridge);
    m_bridge.speed = percent;
    m_bridge.engine_speed = percent;
  }
  return PostCommand('S', percent);
}

int CEngineChannel::GetPitch() {
  TextLock lock(m_bridge);
  // The offset is the value that counts and the percentage is derived from it: an offset of 20
  // gives 120.
  m_bridge.pitch = m_bridge.pitch_offset + 100;
  return m_bridge.pitch;
}

int CEngineChannel::SetPitch(int percent) {
  {
    TextLock lock(m_bridge);
    m_bridge.pitch = percent;
    m_bridge.pitch_offset = percent - 100;
  }
  return PostCommand('p', percent);
}

int CEngineChannel::GetVolume() {
  TextLock lock(m_bridge);
  return m_bridge.volume;
}

int CEngineChannel::SetVolume(int volume) {
  {
    TextLock lock(m_bridge);
    // The new value is stored before the command is posted and stays even when the post returns 0
    // or -3.
    m_bridge.volume = volume;
  }
  return PostCommand('v', volume);
}

int CEngineChannel::Pause() { return PostCommand('0', 0); }

int CEngineChannel::Resume() { return PostCommand('.', 0); }

int CEngineChannel::Reset() {
  const int result = PostCommand('1', 0);
  if (result == 1) {
    SetLine(CAbstractLineStatus::kReady);
    return 1;
  }
  // A reset skips the ring and cannot find it full, so the result here is -3, engine not running.
  // The sink is told under the channel lock, which keeps it from being replaced during the call.
  if (m_bridge.channel_lock != nullptr && m_bridge.channel_lock->lock()) {
    if (m_bridge.sink != nullptr) m_bridge.sink->Notify(CSpeechNotifySink::kNotifyStatus, 1, result);
    m_bridge.channel_lock->unlock();
  }
  return result;
}

int CEngineChannel::GetStatus() {
  if (!m_threadStarted) return 0;
  if (!m_bridge.running) return 1;
  TextLock lock(m_bridge);
  if (m_bridge.text != nullptr && m_bridge.text[0] != '\0') return kBridgeSpeaking | m_bridge.status;
  // Idle with no status bit gives 2, pending commands give 4, and an idle ring while a text is
  // still being spoken gives 2 | 4 = 6.
  return (m_bridge.idle & kBridgeIdle) | (m_bridge.idle == kBridgeCommandsPending ? kBridgeSpeaking : 0) |
         m_bridge.status;
}

int CEngineChannel::Wakeup(int word) {
  // With -1 the last flow word is kept, but the engine is still woken.
  if (word != -1) m_bridge.flow_word = word;
  EngineEventPost(m_bridge.text_event);
  return 1;
}

int CEngineChannel::SetSink(CSpeechNotifySink* sink) {
  if (m_bridge.channel_lock == nullptr || !m_bridge.channel_lock->lock()) return 0;
  m_bridge.sink = sink;
  m_bridge.channel_lock->unlock();
  return 1;
}

int CEngineChannel::ClearSink() {
  // Tries once, where SetSink waits: the engine thread holds this lock throughout a notification,
  // so a caller that gets 0 must keep the sink alive and try again.
  if (m_bridge.channel_lock == nullptr || !m_bridge.channel_lock->lock(true)) return 0;
  m_bridge.sink = nullptr;
  m_bridge.channel_lock->unlock();
  return 1;
}
