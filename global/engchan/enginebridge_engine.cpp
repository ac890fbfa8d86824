// Engine half of the engine bridge: text for the text input module,
// commands and parameter notifications for the controller, the audio
// output's pump and the channel lock.
#include <cstring>

#include "base/byteio.h"
#include "base/critsec.h"
#include "client/wireproto.h"
#include "ecoute/waveout/iaudioout.h"
#include "global/engchan/enginebridge.h"
#include "global/engchan/engineevent.h"
#include "global/syc/sykimpl.h"
#include "server/speechnotifysink.h"

namespace {

EngineBridge* BridgeOf(SycProcess* engine) { return engine != nullptr ? engine->bridge : nullptr; }

int32_t PayloadWord(const SycMastMsg* msg, int index) { return kvx::load_native<int32_t>(msg->payload + 4 * index); }

bool IsCutPoint(char c) { return c == ' ' || c == '.'; }

}  // namespace

EngineTextLock::EngineTextLock(EngineBridge* bridge) : m_bridge(bridge) {
  m_bridge->text_lock->lock();
  ++m_bridge->engine_text_holds;
}

EngineTextLock::~EngineTextLock() {
  --m_bridge->engine_text_holds;
  m_bridge->text_lock->unlock();
}

EngineChannelLock::EngineChannelLock(EngineBridge* bridge) : m_bridge(bridge), m_token(BridgeLock(bridge, 1)) {}

EngineChannelLock::~EngineChannelLock() { BridgeUnlock(m_bridge, m_token); }

CSpeechNotifySink* EngineChannelLock::sink() const { return m_token != 0 ? m_bridge->sink : nullptr; }

void BridgeInit(SycProcess* engine) {
  EngineBridge* bridge = BridgeOf(engine);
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

int BridgeGetText(SycProcess* engine, char* buf, int len) {
  EngineBridge* bridge = BridgeOf(engine);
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

  const char* rest = bridge->text_cursor;
  const size_t n = std::strlen(rest);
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

void BridgeEndText(SycProcess* engine) {
  EngineBridge* bridge = BridgeOf(engine);
  if (bridge == nullptr) return;
  EngineTextLock lock(bridge);
  if (bridge->text != nullptr) bridge->text[0] = '\0';
  bridge->text_cursor = nullptr;
  if (bridge->reset_pending) {
    bridge->reset_pending = 0;
    EngineChannelLock channel(bridge);
    if (CSpeechNotifySink* sink = channel.sink()) sink->Notify(WPN_STATUS, 1, 1);
  }
}

void BridgeWaitText(SycProcess* engine) {
  EngineBridge* bridge = BridgeOf(engine);
  if (bridge == nullptr) return;
  bool wait;
  {
    EngineTextLock lock(bridge);
    wait = bridge->idle != kBridgeCommandsPending && !bridge->stop && bridge->text_event != nullptr;
  }
  if (!wait) return;
  {
    EngineChannelLock channel(bridge);
    if (CSpeechNotifySink* sink = channel.sink(); sink != nullptr && bridge->need_text) {
      sink->Notify(WPN_NEEDTEXT, 0, 0);
      bridge->need_text = 0;
    }
  }
  EngineEventWait(bridge->text_event);
}

int BridgeGetCommand(SycProcess* engine, int* value) {
  EngineBridge* bridge = BridgeOf(engine);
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

void BridgeNotifyParam(SycProcess* engine, const SycMastMsg* msg) {
  EngineBridge* bridge = BridgeOf(engine);
  if (bridge == nullptr || msg == nullptr) return;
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
      sink->Notify(WPN_PARAMCHANGED, 1, bridge->pitch);
      break;
    case 11:  // relative speed; a zero factor has no speed
      if (value == 0) return;
      bridge->engine_speed = value - 100;
      bridge->speed = 10000 / value;
      sink->Notify(WPN_PARAMCHANGED, 2, bridge->speed);
      break;
    case 17:  // speed as a duration factor; a zero factor has no speed
      if (value == 0) return;
      bridge->speed = 1000000 / value;
      bridge->engine_speed = bridge->speed;
      sink->Notify(WPN_PARAMCHANGED, 2, bridge->speed);
      break;
    case 20:  // volume
      bridge->volume = value;
      sink->Notify(WPN_PARAMCHANGED, 3, bridge->volume);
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

int BridgeServiceAudio(SycProcess* engine, int flags) {
  EngineBridge* bridge = BridgeOf(engine);
  if (bridge == nullptr || (flags & 1) == 0 || bridge->audio_out == nullptr) return 0;
  return bridge->audio_out->IADPump();
}

int BridgeLock(EngineBridge* bridge, int wait) {
  if (bridge == nullptr || bridge->channel_lock == nullptr) return 0;
  if (!bridge->channel_lock->lock(wait == 0)) return 0;
  ++bridge->engine_channel_holds;
  return 1;
}

int BridgeUnlock(EngineBridge* bridge, int token) {
  if (token != 0 && bridge != nullptr && bridge->channel_lock != nullptr) {
    --bridge->engine_channel_holds;
    bridge->channel_lock->unlock();
  }
  return 1;
}

void BridgeReleaseEngineLocks(EngineBridge* bridge) {
  if (bridge == nullptr) return;
  for (; bridge->engine_channel_holds > 0; --bridge->engine_channel_holds) bridge->channel_lock->unlock();
  for (; bridge->engine_text_holds > 0; --bridge->engine_text_holds) bridge->text_lock->unlock();
}
