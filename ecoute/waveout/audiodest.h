// The audio destination object of one channel: queues the synthesiser's
// audio, sends it to the client in blocks as large as the client's reported
// free space allows, paced against real time, and reports events and
// finished texts, all through the channel's engine bridge and its
// notification sink.
//
// Flow control: the client's flow-control word is (status << 24) | free
// bytes, status bit 1 (value 2) meaning that the client is running. The
// bridge keeps the last word (the client's WP_WAKEUP stores one there too);
// when it reports no free bytes the client is asked (WPN_FREESPACESTATUS).
// A paused client gets nothing until it wakes the engine.
//
// Error state: a block refused by the pacing or a failed exchange with the
// client stops the sending; the rest of the text's audio is dropped, the
// text is still reported done, and the next text starts afresh. A refusal
// is reported to the client once per text as WPN_STATUS (2, -5).
#pragma once

#include <cstdint>
#include <vector>

#include "ecoute/waveout/iaudioout.h"
#include "ecoute/waveout/wvo_pacing.h"
#include "ecoute/waveout/wvo_queue.h"
#include "global/syc/rtshared.h"

struct EngineBridge;
struct SycProcess;

class CAudioDest final : public IAudioOut {
 public:
  // The object for the engine's channel at rate Hz in the given output
  // coding (a WAVE format tag); null when the coding cannot be produced.
  // It registers itself as the bridge's audio output object.
  static CAudioDest* Create(SycProcess* engine, int rate, int coding);
  ~CAudioDest() override;

  CAudioDest(const CAudioDest&) = delete;
  CAudioDest& operator=(const CAudioDest&) = delete;

  int IADPump() override;
  int PutLinear(const int16_t* samples, int count) override;
  int PutSilence(int ms) override;
  int PutCoded(const SycItem& item) override;
  void Notif(int type, int value, const void* data, int size) override;
  int WaitRoom(bool drain) override;
  bool WaitCoded() override;
  uint32_t IADGetStatus() override;
  void Reset() override;
  int DataSet(int kind, const void* data, int length) override;
  void AudioNotif(int code, int value) override;

  size_t queued_bytes() const { return queue_.size(); }
  bool text_end_pending() const { return text_end_; }

 private:
  CAudioDest(SycProcess* engine, int rate, int coding);

  // Asks the client for its flow-control word (wparam 1) and clears the
  // bridge's copy; 0 when it cannot be asked.
  uint32_t AskFreeSpace();
  // Sleeps until the server side posts the engine's text event (the
  // client's WP_WAKEUP, text, a command or a stop).
  void WaitForClient();
  // Sends one block of queued audio, at most the client's free bytes, in
  // the output coding; drops the queue when nobody can take it.
  void SendBlock();
  // The text's audio is all sent: WPN_TEXTDONE, counters reset.
  void FinishText();
  // Refused block or failed exchange; refused tells the client once.
  void EnterError(bool refused);
  RtClock* PacingClock();

  SycProcess* engine_;
  EngineBridge* bridge_;  // null: no channel, the audio goes nowhere
  int rate_;
  int coding_;
  int block_size_;        // output bytes per sample
  WvoQueue queue_;
  bool text_end_ = false;
  uint32_t event_position_ = 0;  // bytes queued since the text began
  std::vector<uint8_t> table_;   // the last dequantisation table
  WvoPacing pacing_{};
  RtClock own_clock_{};          // pacing clock when there is no bridge
  bool error_ = false;
  bool refusal_reported_ = false;
  bool pumping_ = false;
  std::vector<int16_t> linear_;  // scratch: samples taken from the queue
  std::vector<uint8_t> block_;   // scratch: one outgoing block
};
