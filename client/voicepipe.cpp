#include "client/voicepipe.h"

#include <chrono>
#include <cstring>
#include <new>

#include "client/hostsession.h"
#include "client/inframe.h"
#include "client/wirelink.h"

using namespace kvx::wire;

namespace {

constexpr int kExecWait = 10000;      // one wait of a synchronous execution
constexpr int kStopRound = 30000;     // one round of the wait for the end of a stop
constexpr int kStatusStarted = 0;     // WPN_STATUS wparam: the start
constexpr int kStatusStopDone = 1;    // WPN_STATUS wparam: a stop or reset finished

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CVoicepipe::CVoicepipe(CHostSession* context, CDispatch* dispatcher, unsigned long id)
    : m_context(context), m_id(id), m_dispatcher(dispatcher) {}

CVoicepipe::~CVoicepipe() {
  ClearText();
  m_link.reset();
  CHostSession::Log('I', "CVoicepipe::~CVoicepipe()", "%08x: wpClose() called", Me());
}

unsigned CVoicepipe::Me() const { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)); }

int CVoicepipe::Finit(const _WOpenParamVodra* params, const char* address, int port, int wait) {
  m_lastStatus = -1;
  m_link.reset(new (std::nothrow) CWireLink(address, port, nullptr));
  if (!m_link || m_link->Finit(m_dispatcher) == 0) {
    m_link.reset();
    return -1;
  }
  const int result = m_link->wpsolaOpen(nullptr, const_cast<_WOpenParamVodra*>(params), 1);
  const char* voice = params->voice;
  if (result != 0) {
    CHostSession::Log('W', "CVoicepipe::Finit", "%08x: wpOpen(%s)=%d", Me(), voice, result);
    return result;
  }
  CHostSession::Log('I', "CVoicepipe::Finit", "%08x: wpOpen(%s)=%d", Me(), voice, 0);
  m_link->Connect(this);

  const int arrived = WaitFORwpsolaFnAck(kStatusStarted, static_cast<unsigned long>(wait));
  if (arrived == 1 && m_ack == 1) {
    CHostSession::Log('I', "CVoicepipe::Finit", "%08x: WaitFORwpsolaFnAck(WP_OPEN)=%d", Me(), 1);
    m_voiceCount = 1;
    return 0;
  }
  CHostSession::Log('W', "CVoicepipe::Finit", "%08x: WaitFORwpsolaFnAck(WP_OPEN)=%d Ack=%d", Me(), arrived,
                    static_cast<int>(m_ack));
  return arrived == 1 ? -7 : -15;
}

int CVoicepipe::WaitFORwpsolaFnAck(int expected, unsigned long ms) {
  // The wait has a deadline of its own: a server that keeps sending other
  // notifications does not hold the caller forever.
  const int64_t deadline = now_ms() + static_cast<int64_t>(ms);
  for (;;) {
    if (m_lastStatus == expected) {
      m_lastStatus = -1;
      return 1;
    }
    const int64_t left = deadline - now_ms();
    if (left <= 0 || m_link->GetConnStatus() != 0) return -1;
    m_dispatcher->GetandProcess(static_cast<int>(std::min<int64_t>(left, kStopRound)));
  }
}

void CVoicepipe::SetInfoVoice(const _KVX_CASTLIST_DATA* record) {
  if (record == nullptr) return;
  m_voice = *record;
  m_hasVoice = true;
}

// ------------------------------------------------------------------ texts

int CVoicepipe::AddText(const char* text, void* tag) {
  if (!m_link) return -3;
  if (m_running && !m_started) return -9;
  CTextInfo info;
  if (text != nullptr) info.text = text;
  info.length = static_cast<int>(info.text.size());
  info.tag = tag;
  try {
    m_queue.push_back(std::move(info));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  CHostSession::Log('I', "CVoicepipe::AddText", "%08x : text pushed [%d]", Me(), static_cast<int>(m_queue.size()));
  if (m_started && m_running && !m_busy) {
    // Called from a callback, the text goes out through the dispatcher that
    // runs it; called on its own, at once, and on the thread that serves
    // the dispatcher its reply is taken by the dispatcher.
    if (m_dispatcher->Processing()) {
      HandNextText();
    } else if (m_dispatcher->ServedByThisThread()) {
      SendHandingReply();
    } else {
      SendIfCan();
    }
  }
  return 0;
}

int CVoicepipe::SendIfCan() {
  FinishHanding();
  if (m_busy) return 0;  // the text handed over meanwhile is on its way
  if (m_queue.empty()) {
    MarkDrained();
    return 10;
  }
  if (!StatusAllowsText(m_link->wpsolaGetStatus())) return -13;
  m_currentTag = m_queue.front().tag;
  return TextReplied(m_link->wpsolaSayText(m_queue.front().text.c_str(), 0));
}

void CVoicepipe::MarkDrained() {
  m_drained = true;
  if (m_started) m_running = true;
}

bool CVoicepipe::StatusAllowsText(int status) const {
  const bool ready = status == 2 || status == 4;
  CHostSession::Log(ready ? 'I' : 'W', "CVoicepipe::SendIfCan", "%08x: wpGetStatus()=%d", Me(), status);
  return ready;
}

// ------------------------------------ texts handed over through the dispatcher

int CVoicepipe::SendHandingReply() {
  FinishHanding();
  if (m_busy) return 0;
  if (m_queue.empty()) {
    MarkDrained();
    return 10;
  }
  if (!StatusAllowsText(m_link->wpsolaGetStatus())) return -13;
  PostQueuedText();
  return 0;
}

void CVoicepipe::PostQueuedText() {
  m_currentTag = m_queue.front().tag;
  if (m_link->PostSayText(m_queue.front().text.c_str(), 0) != 1 || !m_link->WatchReply(this)) {
    TextReplied(0);
    return;
  }
  m_handing = Handing::Text;
}

void CVoicepipe::HandNextText() {
  if (m_handing != Handing::None) {
    // One text is on its way; should the server refuse it, this call's
    // chance to send it is not lost.
    m_handAgain = true;
    return;
  }
  m_handAgain = false;
  if (m_queue.empty()) {
    MarkDrained();
    return;
  }
  if (m_link->PostGetStatus() != 1 || !m_link->WatchReply(this)) {
    StatusAllowsText(0);
    return;
  }
  m_handing = Handing::Status;
}

void CVoicepipe::OnReplyReady() {
  ContinueHanding();
  // Refused while another reason to send came in: one more try.
  if (m_handing == Handing::None && m_handAgain && !m_busy && m_running) HandNextText();
}

void CVoicepipe::ContinueHanding() {
  const Handing step = m_handing;
  m_handing = Handing::None;
  switch (step) {
    case Handing::None:
      return;
    case Handing::Status:
      // A refused status leaves the text queued, as when the texts are
      // sent while the caller waits; the next text-done or added text
      // tries again.
      if (!StatusAllowsText(m_link->ReadReply()) || m_queue.empty()) return;
      PostQueuedText();
      return;
    case Handing::Text:
      TextReplied(m_link->ReadReply());
      return;
  }
}

void CVoicepipe::FinishHanding() {
  while (m_handing != Handing::None) ContinueHanding();
}

int CVoicepipe::TextReplied(int reply) {
  if (reply != 1) {
    CHostSession::Log('E', "CVoicepipe::SendIfCan", "%08x: wpSayText()=%d", Me(), reply);
    return -13;
  }
  m_queue.pop_front();
  m_textStartPending = m_running = m_busy = true;
  m_stop = m_paused = m_drained = false;
  CHostSession::Log('I', "CVoicepipe::SendIfCan", "%08x: wpSayText()=%d", Me(), 1);
  return 0;
}

// ------------------------------------------------------------- executions

void CVoicepipe::UseSoundBuffer() {
  const uint32_t space = m_exec.Sound.FreeSpace & kFreeSpaceMask;
  if (m_exec.Sound.Buffer != nullptr && space != 0) {
    m_link->UserAllocTrm(m_exec.Sound.Buffer, space);
  } else {
    m_link->UserAllocTrm(nullptr, 0);
  }
}

void CVoicepipe::DrainEvents() {
  while (m_dispatcher->GetandProcess(0)) {
  }
}

int CVoicepipe::Execute(const _KVX_EXEC_DATA* data) {
  m_exec = *data;
  if (!m_link) return -3;
  FinishHanding();
  UseSoundBuffer();
  if (m_started || m_running) return -9;

  DrainEvents();
  WaitForStopEnd();
  m_stop = false;
  if (m_paused) {
    m_paused = false;
    m_link->wpsolaWakeUp(OnFreeSpaceStatus());
    m_running = true;
  } else {
    const int sent = SendIfCan();
    if (sent == 10) return 3;
    if (sent != 0) return sent;
  }

  while (!m_stop && !m_paused && !m_drained && !m_lost) {
    m_dispatcher->GetandProcess(kExecWait);
    if (m_link->GetConnStatus() != 0) m_lost = true;
  }
  m_running = false;
  if (m_stop) {
    m_stop = false;
    WaitForStopEnd();
    return 9;
  }
  if (m_paused) return 11;
  if (m_lost) return -16;
  return 0;
}

void CVoicepipe::WaitForStopEnd() {
  while (m_stopPending && m_link->GetConnStatus() == 0) {
    if (!m_dispatcher->GetandProcess(kStopRound)) break;
  }
  m_stopPending = false;
  if (m_lastStatus == kStatusStopDone) m_lastStatus = -1;
}

int CVoicepipe::Start(const _KVX_EXEC_DATA* data) {
  m_exec = *data;
  if (!m_link) return -3;
  FinishHanding();
  if (m_paused) {
    m_paused = false;
    m_link->wpsolaWakeUp(OnFreeSpaceStatus());
  }
  if (m_running) return 2;
  // The stopped text's last notifications may still be on their way: they
  // are handled before the next text goes out, so that they are not taken
  // for its start or its end.
  WaitForStopEnd();
  m_started = true;
  return SendIfCan();
}

int CVoicepipe::Exit() {
  FinishHanding();
  if (!m_running) return 3;
  ClearText();
  m_stop = true;
  m_busy = false;
  m_textStartPending = false;
  m_stopPending = m_link->wpsolaStop() == 1;
  m_started = m_running = false;
  return 0;
}

int CVoicepipe::Pause() {
  if (!m_running) return 3;
  m_paused = true;
  return 0;
}

int CVoicepipe::GetParam(int param, int* value) {
  FinishHanding();
  int reply = 0;
  switch (param) {
    case KVX_PARAM_PITCH: reply = m_link->wpsolaGetPitch(); break;
    case KVX_PARAM_SPEED: reply = m_link->wpsolaGetSpeed(); break;
    case KVX_PARAM_VOLUME: reply = m_link->wpsolaGetVolume(); break;
    default: return -10;
  }
  if (value != nullptr) *value = reply;
  return 0;
}

int CVoicepipe::SetParam(int param, int value) {
  FinishHanding();
  switch (param) {
    case KVX_PARAM_PITCH: m_link->wpsolaSetPitch(value); break;
    case KVX_PARAM_SPEED: m_link->wpsolaSetSpeed(value); break;
    case KVX_PARAM_VOLUME: m_link->wpsolaSetVolume(value); break;
    default: return -10;
  }
  return 0;
}

// ---------------------------------------------------------- notifications

int CVoicepipe::PostMessage(unsigned int id, unsigned int wparam, long lparam) {
  SendMessage(id, wparam, lparam);
  return 1;
}

int CVoicepipe::SendMessage(unsigned int id, unsigned int wparam, long lparam) {
  // A text's audio, its end and the channel's status follow its
  // acceptance: a reply still awaited is taken first (the server replied
  // before its engine began). The questions about the client's state are
  // answered at once.
  if (id == WPN_DATA || id == WPN_DATA2 || id == WPN_TEXTDONE || id == WPN_STATUS) FinishHanding();
  // Until the server reports the end of a stop, its audio and its text end
  // belong to the stopped text: they are dropped, so that nothing of it
  // reaches the application once Exit has returned.
  if (m_stopPending && (id == WPN_DATA || id == WPN_DATA2 || id == WPN_TEXTDONE)) return 0;
  switch (id) {
    case WPN_DATA:
    case WPN_DATA2: {
      const auto* record = reinterpret_cast<const WPNDataRecord*>(lparam);
      if (record == nullptr) return 0;
      if (record->kind == WPD_AUDIO) OnDataSet(record->data, record->length);
      if (record->kind == WPD_SYNCHROPHO) OnSynchroPho(record->data, record->length);
      return 0;
    }
    case WPN_GETSTATUS: return static_cast<int>(OnGetStatus());
    case WPN_FREESPACE: return static_cast<int>(OnFreeSpace());
    case WPN_FREESPACESTATUS: return static_cast<int>(OnFreeSpaceStatus());
    case WPN_NEEDTEXT:
      if (m_running && !m_busy) {
        if (m_started) {
          HandNextText();
        } else {
          SendIfCan();
        }
      }
      return 0;
    case WPN_TEXTDONE:
      m_busy = false;
      if (m_exec.SpeechEvent != nullptr) {
        RaiseEvent(KVX_EVID_TEXT_DONE, "CVoicepipe::SendMessage", "%08x: sending KVX_EVID_TEXT_DONE[%08x]",
                   "%08x: sending KVX_EVID_TEXT_DONE");
      }
      return 0;
    case WPN_STATUS:
      m_lastStatus = static_cast<int>(wparam);
      if (wparam == static_cast<unsigned>(kStatusStarted)) m_ack = lparam;
      if (wparam == static_cast<unsigned>(kStatusStopDone)) m_stopPending = false;
      return 0;
    default: return 0;
  }
}

void CVoicepipe::RaiseEvent(unsigned event, const char* where, const char* with_tag, const char* without_tag) {
  if (m_currentTag != nullptr) {
    CHostSession::Log('I', where, with_tag, Me(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_currentTag)));
    _KVX_EVENT_DATA data{sizeof(void*), m_currentTag};
    m_exec.SpeechEvent(event, sizeof data, &data, m_exec.User);
  } else {
    CHostSession::Log('I', where, without_tag, Me());
    m_exec.SpeechEvent(event, 0, nullptr, m_exec.User);
  }
}

void CVoicepipe::OnDataSet(unsigned char* data, unsigned long size) {
  if (m_exec.SpeechData == nullptr) return;
  if (m_voice.FormatTag == 1 && m_link->NeedSWAP()) SwapSig(data, size);
  if (m_exec.SpeechEvent != nullptr) {
    if (m_textStartPending) {
      RaiseEvent(KVX_EVID_TEXT_STARTED, "CVoicepipe::OnDataSet", "%08x: sending KVX_EVID_TEXT_STARTED[0x%08x]",
                 "%08x: sending KVX_EVID_TEXT_STARTED");
      m_textStartPending = false;
    }
  } else {
    CHostSession::Log('W', "CVoicepipe::OnDataSet", "%08x: KVX_EVID_TEXT_STARTED not sent (no pfnSpeechEvent)",
                      Me());
  }
  m_exec.SpeechData(data, static_cast<unsigned>(size), &m_exec.Sound, m_exec.User);
  UseSoundBuffer();
}

uint32_t CVoicepipe::OnGetStatus() const { return m_paused ? kFlowPaused : kFlowRunning; }

uint32_t CVoicepipe::OnFreeSpace() const {
  const uint32_t space = m_exec.Sound.FreeSpace & kFreeSpaceMask;
  return space != 0 ? space : kDefaultFreeSpace;
}

uint32_t CVoicepipe::OnFreeSpaceStatus() const { return (OnGetStatus() << 24) | OnFreeSpace(); }

void CVoicepipe::SwapSig(unsigned char* samples, unsigned long bytes) {
  for (unsigned long i = 0; i + 1 < bytes; i += 2) std::swap(samples[i], samples[i + 1]);
}
