// The audio output an engine's channel gives the audio output module: it
// queues the module's linear audio, hands its coded items and events to
// the client, paces the output against real time and follows the client's
// flow control. The channel creates one per module context on request
// (SycOpenAudio) and runs one output pass of it at every scheduler step.
#pragma once

#include <cstdint>
#include <memory>

struct SycItem;
struct SycProcess;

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

// Data kinds handed to DataSet (the kind of the client's data frame).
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
  // Sends one data block of the given kind to the client, paced: 1 sent,
  // 0 refused or failed (the object is then in its error state).
  virtual int DataSet(int kind, const void* data, int length) = 0;
  // Tells the client an audio notification code and value (no answer).
  virtual void AudioNotif(int code, int value) = 0;
};

// The audio output of the engine's channel at rate Hz in an output coding
// (a WAVE format tag the module has checked). An engine without a channel
// gets an output that takes everything and sends nothing. Null when the
// channel cannot create one.
std::unique_ptr<IAudioOut> SycOpenAudio(SycProcess* engine, int rate, int coding);
