// Engine half of the engine bridge: the locks the engine thread takes,
// counted for crash recovery.
#include "base/critsec.h"
#include "global/engchan/enginebridge.h"

EngineTextLock::EngineTextLock(EngineBridge* bridge) : m_bridge(bridge) {
  // The hold is counted only once the lock is taken, and uncounted before it is given back, so the
  // counter changes under the lock it describes.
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

int BridgeLock(EngineBridge* bridge, int wait) {
  if (bridge == nullptr || bridge->channel_lock == nullptr) return 0;
  // The lock's argument asks for a single try, hence the inverted test: wait 0 passes true.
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
  // A crash jump skips the destructors, so their unlocks are made up here. The locks are recursive
  // and need one unlock per hold, with the channel lock, taken second, released first.
  for (; bridge->engine_channel_holds > 0; --bridge->engine_channel_holds) bridge->channel_lock->unlock();
  for (; bridge->engine_text_holds > 0; --bridge->engine_text_holds) bridge->text_lock->unlock();
}
