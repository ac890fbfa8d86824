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

CVoicepipe::CVoicepipe(CDispatch* dispatcher) : dispatcher_(dispatcher) {}

CVoicepipe::~CVoicepipe() {
  ClearText();
  link_.reset();
  CHostSession::Log('I', "CVoicepipe::~CVoicepipe()", "%08x: wpClose() called", Me());
}

unsigned CVoicepipe::Me() const { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)); }

int CVoicepipe::Finit(const _WOpenParamVodra* params, const char* address, int port, int wait) {
  last_status_ = -1;
  link_.reset(new (std::nothrow) CWireLink(address, port, nullptr));
  if (!link_ || link_->Finit(dispatcher_) == 0) {
    link_.reset();
    return -1;
  }
  const int result = link_->wpsolaOpen(nullptr, const_cast<_WOpenParamVodra*>(params), 1);
  const char* voice = params->voice;
  if (result != 0) {
    CHostSession::Log('W', "CVoicepipe::Finit", "%08x: wpOpen(%s)=%d", Me(), voice, result);
    return result;
  }
  CHostSession::Log('I', "CVoicepipe::Finit", "%08x: wpOpen(%s)=%d", Me(), voice, 0);
  link_->Connect(this);

  const int arrived = WaitFORwpsolaFnAck(kStatusStarted, static_cast<unsigned long>(wait));
  if (arrived == 1 && ack_ == 1) {
    CHostSession::Log('I', "CVoicepipe::Finit", "%08x: WaitFORwpsolaFnAck(WP_OPEN)=%d", Me(), 1);
    voice_count_ = 1;
    return 0;
  }
  CHostSession::Log('W', "CVoicepipe::Finit", "%08x: WaitFORwpsolaFnAck(WP_OPEN)=%d Ack=%d", Me(), arrived,
                    static_cast<int>(ack_));
  return arrived == 1 ? -7 : -15;
}

int CVoicepipe::WaitFORwpsolaFnAck(int expected, unsigned long ms) {
  // The wait has a deadline of its own: a server that keeps sending other
  // notifications does not hold the caller forever.
  const int64_t deadline = now_ms() + static_cast<int64_t>(ms);
  for (;;) {
    if (last_status_ == expected) {
      last_status_ = -1;
      return 1;
    }
    const int64_t left = deadline - now_ms();
    if (left <= 0 || link_->GetConnStatus() != 0) return -1;
    dispatcher_->GetandProcess(static_cast<int>(std::min<int64_t>(left, kStopRound)));
  }
}

void CVoicepipe::SetInfoVoice(const _KVX_CASTLIST_DATA* record) {
  if (record == nullptr) return;
  voice_ = *record;
  has_voice_ = true;
}

// ------------------------------------------------------------------ texts

int CVoicepipe::AddText(const char* text, void* tag) {
  if (!link_) return -3;
  if (running_ && !started_) return -9;
  CTextInfo info;
  if (text != nullptr) info.text = text;
  info.length = static_cast<int>(info.text.size());
  info.tag = tag;
  try {
    queue_.push_back(std::move(info));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  CHostSession::Log('I', "CVoicepipe::AddText", "%08x : text pushed [%d]", Me(), static_cast<int>(queue_.size()));
  if (started_ && running_ && !busy_) SendIfCan();
  return 0;
}

int CVoicepipe::SendIfCan() {
  if (queue_.empty()) {
    drained_ = true;
    if (started_) running_ = true;
    return 10;
  }
  const int status = link_->wpsolaGetStatus();
  const bool ready = status == 2 || status == 4;
  CHostSession::Log(ready ? 'I' : 'W', "CVoicepipe::SendIfCan", "%08x: wpGetStatus()=%d", Me(), status);
  if (!ready) return -13;

  current_tag_ = queue_.front().tag;
  const int reply = link_->wpsolaSayText(queue_.front().text.c_str(), 0);
  if (reply != 1) {
    CHostSession::Log('E', "CVoicepipe::SendIfCan", "%08x: wpSayText()=%d", Me(), reply);
    return -13;
  }
  queue_.pop_front();
  text_start_pending_ = running_ = busy_ = true;
  stop_ = paused_ = drained_ = false;
  CHostSession::Log('I', "CVoicepipe::SendIfCan", "%08x: wpSayText()=%d", Me(), 1);
  return 0;
}

// ------------------------------------------------------------- executions

void CVoicepipe::UseSoundBuffer() {
  const uint32_t space = exec_.Sound.FreeSpace & kFreeSpaceMask;
  if (exec_.Sound.Buffer != nullptr && space != 0) {
    link_->UserAllocTrm(exec_.Sound.Buffer, space);
  } else {
    link_->UserAllocTrm(nullptr, 0);
  }
}

void CVoicepipe::DrainEvents() {
  while (dispatcher_->GetandProcess(0)) {
  }
}

int CVoicepipe::Execute(const _KVX_EXEC_DATA* data) {
  exec_ = *data;
  if (!link_) return -3;
  UseSoundBuffer();
  if (started_ || running_) return -9;

  DrainEvents();
  stop_ = false;
  if (paused_) {
    paused_ = false;
    link_->wpsolaWakeUp(OnFreeSpaceStatus());
    running_ = true;
  } else {
    const int sent = SendIfCan();
    if (sent == 10) return 3;
    if (sent != 0) return sent;
  }

  while (!stop_ && !paused_ && !drained_ && !lost_) {
    dispatcher_->GetandProcess(kExecWait);
    if (link_->GetConnStatus() != 0) lost_ = true;
  }
  running_ = false;
  if (stop_) {
    stop_ = false;
    WaitForStopEnd();
    return 9;
  }
  if (paused_) return 11;
  if (lost_) return -16;
  return 0;
}

void CVoicepipe::WaitForStopEnd() {
  while (last_status_ != kStatusStopDone && link_->GetConnStatus() == 0) {
    if (!dispatcher_->GetandProcess(kStopRound)) break;
  }
  if (last_status_ == kStatusStopDone) last_status_ = -1;
}

int CVoicepipe::Start(const _KVX_EXEC_DATA* data) {
  exec_ = *data;
  if (!link_) return -3;
  if (paused_) {
    paused_ = false;
    link_->wpsolaWakeUp(OnFreeSpaceStatus());
  }
  if (running_) return 2;
  started_ = true;
  return SendIfCan();
}

int CVoicepipe::Exit() {
  if (!running_) return 3;
  ClearText();
  stop_ = true;
  busy_ = false;
  link_->wpsolaStop();
  started_ = running_ = false;
  return 0;
}

int CVoicepipe::Pause() {
  if (!running_) return 3;
  paused_ = true;
  return 0;
}

int CVoicepipe::GetParam(int param, int* value) {
  int reply = 0;
  switch (param) {
    case KVX_PARAM_PITCH: reply = link_->wpsolaGetPitch(); break;
    case KVX_PARAM_SPEED: reply = link_->wpsolaGetSpeed(); break;
    case KVX_PARAM_VOLUME: reply = link_->wpsolaGetVolume(); break;
    default: return -10;
  }
  if (value != nullptr) *value = reply;
  return 0;
}

int CVoicepipe::SetParam(int param, int value) {
  switch (param) {
    case KVX_PARAM_PITCH: link_->wpsolaSetPitch(value); break;
    case KVX_PARAM_SPEED: link_->wpsolaSetSpeed(value); break;
    case KVX_PARAM_VOLUME: link_->wpsolaSetVolume(value); break;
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
      if (running_ && !busy_) SendIfCan();
      return 0;
    case WPN_TEXTDONE:
      busy_ = false;
      if (exec_.SpeechEvent != nullptr) {
        RaiseEvent(KVX_EVID_TEXT_DONE, "CVoicepipe::SendMessage", "%08x: sending KVX_EVID_TEXT_DONE[%08x]",
                   "%08x: sending KVX_EVID_TEXT_DONE");
      }
      return 0;
    case WPN_STATUS:
      last_status_ = static_cast<int>(wparam);
      if (wparam == static_cast<unsigned>(kStatusStarted)) ack_ = lparam;
      return 0;
    default: return 0;
  }
}

void CVoicepipe::RaiseEvent(unsigned event, const char* where, const char* with_tag, const char* without_tag) {
  if (current_tag_ != nullptr) {
    CHostSession::Log('I', where, with_tag, Me(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(current_tag_)));
    _KVX_EVENT_DATA data{sizeof(void*), current_tag_};
    exec_.SpeechEvent(event, sizeof data, &data, exec_.User);
  } else {
    CHostSession::Log('I', where, without_tag, Me());
    exec_.SpeechEvent(event, 0, nullptr, exec_.User);
  }
}

void CVoicepipe::OnDataSet(unsigned char* data, unsigned long size) {
  if (exec_.SpeechData == nullptr) return;
  if (voice_.FormatTag == 1 && link_->NeedSWAP()) SwapSig(data, size);
  if (exec_.SpeechEvent != nullptr) {
    if (text_start_pending_) {
      RaiseEvent(KVX_EVID_TEXT_STARTED, "CVoicepipe::OnDataSet", "%08x: sending KVX_EVID_TEXT_STARTED[0x%08x]",
                 "%08x: sending KVX_EVID_TEXT_STARTED");
      text_start_pending_ = false;
    }
  } else {
    CHostSession::Log('W', "CVoicepipe::OnDataSet", "%08x: KVX_EVID_TEXT_STARTED not sent (no pfnSpeechEvent)",
                      Me());
  }
  exec_.SpeechData(data, static_cast<unsigned>(size), &exec_.Sound, exec_.User);
  UseSoundBuffer();
}

uint32_t CVoicepipe::OnGetStatus() const { return paused_ ? kFlowPaused : kFlowRunning; }

uint32_t CVoicepipe::OnFreeSpace() const {
  const uint32_t space = exec_.Sound.FreeSpace & kFreeSpaceMask;
  return space != 0 ? space : kDefaultFreeSpace;
}

uint32_t CVoicepipe::OnFreeSpaceStatus() const { return (OnGetStatus() << 24) | OnFreeSpace(); }

void CVoicepipe::SwapSig(unsigned char* samples, unsigned long bytes) {
  for (unsigned long i = 0; i + 1 < bytes; i += 2) std::swap(samples[i], samples[i + 1]);
}
