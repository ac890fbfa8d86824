// The audio destination object of a channel's audio output module.
//
// The audio output module creates one object per channel and registers it in
// the channel's bridge; the scheduler step then lets it run one output pass
// through the bridge at every step (IADPump). The module itself queues
// linear audio, hands over coded items, registers events and waits for the
// client through the other operations.
#pragma once

#include <cstdint>

struct SycItem;

// Results of one waiting step in linear mode.
enum : int {
  IAD_ROOM = 0,   // the queue is less than half full
  IAD_FULL = 1,   // the queue is still half full or more
  IAD_EMPTY = 2,  // nothing is queued
};

// Event types registered with Notif.
enum : int {
  IAD_EVENT_VALUE = 0,     // a notification item's value
  IAD_EVENT_PHONEME = 1,   // phoneme synchronisation
  IAD_EVENT_CLIENT = 2,    // a "WP:" notification with its number
  IAD_EVENT_TEXT_END = 3,  // end of the text: report it done once it is sent
};

// Data kinds handed to DataSet (the kind of the WPN_DATA frame).
enum : int {
  IAD_DATA_AUDIO = 1,
  IAD_DATA_EVENT = 3,
  IAD_DATA_PHONEME = 4,
  IAD_DATA_CODED = 6,
};

// The error state's result code: a refused block or a failed send.
inline constexpr uint32_t IAD_ERROR_CODE = 0x80000008u;

class IAudioOut {
 public:
  virtual ~IAudioOut() = default;

  // One output pass: sends as much of the queued audio as the client has
  // room for (paced against real time) and reports a finished text. May
  // wait for the client's answer and for pacing. Returns 0, or the error
  // code once the object is in its error state.
  virtual int IADPump() = 0;

  // Queues count 16-bit linear samples: 1 queued, 0 no room now.
  virtual int PutLinear(const int16_t* samples, int count) = 0;
  // Queues ms of silence: 1 queued, 0 no room now.
  virtual int PutSilence(int ms) = 0;
  // Hands a coded item (silence, dequantisation table, coded packet) to the
  // client: 1 sent or dropped for good, 0 the client has no room now.
  virtual int PutCoded(const SycItem& item) = 0;
  // Registers an event of the given type; data/size is the payload of a
  // phoneme synchronisation.
  virtual void Notif(int type, int value, const void* data, int size) = 0;

  // One waiting step in linear mode (IAD_ROOM, IAD_FULL or IAD_EMPTY). With
  // drain the caller waits for the queue to empty rather than for room.
  virtual int WaitRoom(bool drain) = 0;
  // One waiting step in coded mode: true while the client still lacks room.
  virtual bool WaitCoded() = 0;

  // The client's flow-control word: (status << 24) | free bytes.
  virtual uint32_t IADGetStatus() = 0;
  // Drops everything queued and starts over (clear and reset).
  virtual void Reset() = 0;
  // Sends one data block of the given kind through the notification sink,
  // paced: 1 sent, 0 refused or failed (the object is then in its error
  // state).
  virtual int DataSet(int kind, const void* data, int length) = 0;
  // Sends WPN_AUDIONOTIF with the given code and value (no answer).
  virtual void AudioNotif(int code, int value) = 0;
};
