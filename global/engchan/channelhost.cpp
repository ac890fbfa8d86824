// The engine channel as its engine sees it (see channelhost.h).
#include "global/engchan/channelhost.h"

#include <cstring>

#include "base/byteio.h"
#include "base/critsec.h"
#include "global/engchan/audiodest.h"
#include "global/engchan/engineevent.h"
#include "global/engchan/speechnotifysink.h"
#include "global/syc/sykimpl.h"

namespace {

int32_t PayloadWord(const SycMastMsg* msg, int index) { return kvx::load_native<int32_t>(msg->payload + 4 * index); }

bool IsCutPoint(char c) { return c == ' ' || c == '.'; }

}  // namespace

void CChannelHost::SetRunning(int running) {
  if (m_bridge != nullptr) m_bridge->running = running;
}

void CChannelHost::InitParams() {
  EngineBridge* bridge = m_bridge;
  if (bridge == nullptr) return;
  EngineTextLock lock(bridge);
  bridge->volume = 32767;
  bridge->pitch = 100;
  bridge->pitch_offset = 0;
  bridge->speed = 100;
  bridge->engine_speed = 0;
  bridge->ring_read = 0;
  bridge->ring_write = 0;
}

int CChannelHost::GetText(char* buf, int len) {
  EngineBridge* bridge = m_bridge;
  if (bridge == nullptr) return -1;
  EngineTextLock lock(bridge);
  if (bridge->idle == kBridgeCommandsPending) return 0;
  if (buf == nullptr || bridge->text_cursor == nullptr) {
    if (bridge->stop) return -1;
    bridge->status &= ~kBridgeSpeaking;
    return 0;
  }
  // A buffer must hold at least one character and its terminator, or the
  // text could never be handed out.
  if (len < 2) return 0;

  // Only the next piece matters: measuring the whole remaining text on every
  // piece would make a long text quadratic.
  const char* rest = bridge->text_cursor;
  const size_t n = strnlen(rest, static_cast<size_t>(len));
  int result;
  if (n < static_cast<size_t>(len)) {
    std::memcpy(buf, rest, n + 1);
    bridge->text_cursor = nullptr;
    bridge->text[0] = '\0';
    result = 1;
  } else {
    int cut = len - 1;
    while (cut > 0 && !IsCutPoint(rest[cut])) --cut;
    if (cut == 0) cut = len - 1;
    std::memcpy(buf, rest, static_cast<size_t>(cut));
    buf[cut] = '\0';
    bridge->text_cursor += cut;
    result = 2;
  }
  buf[len - 1] = '\0';
  bridge->status |= kBridgeSpeaking;
  bridge->need_text = 1;
  return result;
}

void CChannelHost::EndText() {
  EngineBridge* bridge = m_bridge;
  if (bridge == nullptr) return;
  EngineTextLock lock(bridge);
  // The dropped text is no longer being spoken. Cleared here, before the
  // client hears that its stop is over, so that a text it sends at once
  // finds the channel idle rather than still speaking.
  bridge->status &= ~kBridgeSpeaking;
  if (!bridge->reset_pending) {
    if (bridge->text != nullptr) bridge->text[0] = '\0';
    bridge->text_cursor = nullptr;
    return;
  }
  // A reset emptied the text when it was posted, and no text is handed out
  // while it is pending: a text waiting now came after the stop, was
  // accepted, and is spoken next.
  bridge->reset_pending = 0;
  EngineChannelLock channel(bridge);
  if (CSpeechNotifySink* sink = channel.sink()) sink->Notify(CSpeechNotifySink::kNotifyStatus, 1, 1);
}

bool CChannelHost::MayWait() const {
  EngineBridge* bridge = m_bridge;
  if (bridge == nullptr) return false;
  EngineTextLock lock(bridge);
  return bridge->idle != kBridgeCommandsPending && !bridge->stop && bridge->text_event != nullptr;
}

int CChannelHost::WaitCommand(int ms) {
  if (MayWait()) return EngineEventWaitFor(m_bridge->text_event, ms) > 0 ? 1 : 0;
  if (m_bridge != nullptr) {
    EngineTextLock lock(m_bridge);
    if (m_bridge->idle == kBridgeCommandsPending) return 1;
  }
  return SycHost::WaitCommand(ms);
}

void CChannelHost::WaitText() {
  EngineBridge* bridge = m_bridge;
  if (!MayWait()) return;
  {
    EngineChannelLock channel(bridge);
    if (CSpeechNotifySink* sink = channel.sink(); sink != nullptr && bridge->need_text) {
      sink->Notify(CSpeechNotifySink::kNotifyNeedText, 0, 0);
      bridge->need_text = 0;
    }
  }
  EngineEventWait(bridge->text_event);
}

int CChannelHost::GetCommand(int* value) {
  EngineBridge* bridge = m_bridge;
  if (bridge == nullptr) return 0;
  EngineTextLock lock(bridge);
  BridgeCommand command{0, 0};
  bool found = false;
  if (bridge->reset_pending) {
    command = BridgeCommand{'1', 0};
    found = true;
  } else if (bridge->ring_read != bridge->ring_write) {
    command = bridge->ring[bridge->ring_read];
    bridge->ring_read = (bridge->ring_read + 1) % kBridgeRingSlots;
    found = true;
  }
  if (!found) {
    bridge->idle = kBridgeIdle;
    if ((bridge->status & kBridgeSpeaking) == 0) bridge->need_text = 1;
    return 0;
  }
  // -1 means "no value" except for the commands that take it as a value.
  const bool keepsMinusOne = command.command == 'A' || command.command == 'H' || command.command == 'Q';
  if (value != nullptr && (command.value != -1 || keepsMinusOne)) *value = command.value;
  return command.command;
}

void CChannelHost::NotifyParam(const SycMastMsg* msg) {
  EngineBridge* bridge = m_bridge;
  if (bridge == nullptr) return;
  EngineTextLock lock(bridge);
  EngineChannelLock channel(bridge);
  CSpeechNotifySink* sink = channel.sink();
  if (sink == nullptr) return;

  const int32_t value = PayloadWord(msg, 0);
  const int32_t second = PayloadWord(msg, 1);
  switch (msg->code) {
    case 10:  // pitch in percent
      bridge->pitch = value;
      bridge->pitch_offset = value - 100;
      sink->Notify(CSpeechNotifySink::kNotifyParamChanged, 1, bridge->pitch);
      break;
    case 11:  // relative speed; a zero factor has no speed
      if (value == 0) return;
      bridge->engine_speed = value - 100;
      bridge->speed = 10000 / value;
      sink->Notify(CSpeechNotifySink::kNotifyParamChanged, 2, bridge->speed);
      break;
    case 17:  // speed as a duration factor; a zero factor has no speed
      if (value == 0) return;
      bridge->speed = 1000000 / value;
      bridge->engine_speed = bridge->speed;
      sink->Notify(CSpeechNotifySink::kNotifyParamChanged, 2, bridge->speed);
      break;
    case 20:  // volume
      bridge->volume = value;
      sink->Notify(CSpeechNotifySink::kNotifyParamChanged, 3, bridge->volume);
      break;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
      sink->Notify(static_cast<uint32_t>(bridge->other_notify_id), msg->code, second);
      break;
    default:
      sink->Notify(static_cast<uint32_t>(bridge->other_notify_id), msg->code, value);
      break;
  }
}

std::unique_ptr<IAudioOut> CChannelHost::OpenAudio(int rate, int coding) {
  return CAudioDest::Create(m_bridge, rate, coding, m_capacity);
}

bool CChannelHost::StopRequested() const { return m_bridge != nullptr && m_bridge->stop.load() != 0; }

int CChannelHost::ServiceAudio(int flags) {
  EngineBridge* bridge = m_bridge;
  if (bridge == nullptr || (flags & 1) == 0 || bridge->audio_out == nullptr) return 0;
  return bridge->audio_out->IADPump();
}
