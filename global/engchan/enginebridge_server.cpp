// Server half of the engine bridge: creation, release and the command ring.
#include <cstdlib>
#include <new>

#include "base/critsec.h"
#include "global/engchan/enginebridge.h"
#include "global/engchan/engineevent.h"

// Sets every field by hand, since the structure has no initial values of its own. All four objects
// are attempted before the check, so each pointer is either valid or null when BridgeServerFree
// cleans up after a failure.
bool BridgeServerInit(EngineBridge* bridge) {
  bridge->running = 0;
  bridge->other_notify_id = 0;
  bridge->sink = nullptr;
  bridge->text_cursor = nullptr;
  bridge->text = nullptr;
  bridge->stop = 0;
  bridge->idle = kBridgeIdle;
  bridge->volume = 0;
  bridge->pitch_offset = 0;
  bridge->engine_speed = 0;
  bridge->pitch = 0;
  bridge->speed = 0;
  bridge->status = 0;
  bridge->ring_read = 0;
  bridge->ring_write = 0;
  for (BridgeCommand& slot : bridge->ring) slot = BridgeCommand{0, 0};
  bridge->reset_pending = 0;
  bridge->need_text = 0;
  bridge->flow_word = 0;
  bridge->audio_out = nullptr;
  bridge->pacing_clock = RtClock{};
  bridge->engine_text_holds = 0;
  bridge->engine_channel_holds = 0;

  bridge->text_lock = new (std::nothrow) critsec(true);
  bridge->channel_lock = new (std::nothrow) critsec(true);
  bridge->text_event = EngineEventNew();
  bridge->channel_event = EngineEventNew();
  if (bridge->text_lock == nullptr || bridge->channel_lock == nullptr || bridge->text_event == nullptr ||
      bridge->channel_event == nullptr) {
    BridgeServerFree(bridge);
    return false;
  }
  return true;
}

// Each pointer is nulled after its release. The lock functions test for null, so a channel whose
// bridge failed to initialise can still run its destructor.
void BridgeServerFree(EngineBridge* bridge) {
  std::free(bridge->text);
  bridge->text = nullptr;
  bridge->text_cursor = nullptr;
  EngineEventFree(bridge->text_event);
  bridge->text_event = nullptr;
  EngineEventFree(bridge->channel_event);
  bridge->channel_event = nullptr;
  delete bridge->text_lock;
  bridge->text_lock = nullptr;
  delete bridge->channel_lock;
  bridge->channel_lock = nullptr;
}

// The slot is written before the test for a full ring, which does no harm because the slot at
// ring_write is the one that stays empty. With ring_read 0 and ring_write 9, next is 0, so the
// push returns 0 and ring_write stays at 9, leaving the nine waiting commands untouched.
int RingPush(EngineBridge* bridge, int command, int value) {
  bridge->ring[bridge->ring_write] = BridgeCommand{command, value};
  const int next = (bridge->ring_write + 1) % kBridgeRingSlots;
  if (next == bridge->ring_read) return 0;
  bridge->ring_write = next;
  return 1;
}

void BridgeTextLock(EngineBridge* bridge) {
  if (bridge->text_lock != nullptr) bridge->text_lock->lock();
}

void BridgeTextUnlock(EngineBridge* bridge) {
  if (bridge->text_lock != nullptr) bridge->text_lock->unlock();
}
