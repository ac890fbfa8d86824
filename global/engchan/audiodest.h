// The audio output of one channel (the audio destination object the audio
// output module asks its channel for): queues the synthesiser's audio,
// sends it to the client in blocks as large as the client's reported free
// space allows, paced against real time, and reports events and finished
// texts, all through the channel's engine bridge and its notification sink.
//
// Flow control: the client's flow-control word is (status << 24) | free
// bytes, status bit 1 (value 2) meaning that the client is running. The
// bridge keeps the last word (the client's wake-up stores one there too);
// when it reports no free bytes the client is asked (kNotifyFreeSpaceStatus).
// A paused client gets nothing until it wakes the engine.
//
// Error state: a block refused by the pacing or a failed exchange with the
// client stops the sending; the rest of the text's audio is dropped, the
// text is still reported done, and the next text starts afresh. A refusal
// is reported to the client once per text as kNotifyStatus (2, -5).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "global/engchan/audiopacing.h"
#include "global/engchan/audioqueue.h"
#include "global/syc/rtshared.h"
#include "global/syc/sycaudio.h"

struct EngineBridge;

class CAudioDest final : public IAudioOut {
 public:
  // The output for a channel's bridge (null: no channel, the audio goes
  // nowhere) at rate Hz in the given output coding (a WAVE format tag),
  // paced with the channel's capacity; null when the coding cannot be
  // produced. It registers itself as the bridge's audio output object.
  static std::unique_ptr<CAudioDest> Create(EngineBridge* bridge, int rate, int coding, int capacity);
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

  size_t queued_bytes() const { return m_queue.size(); }
  bool text_end_pending() const { return m_textEnd; }

 private:
  CAudioDest(EngineBridge* bridge, int rate, int coding, int capacity);

  // Asks the client for its flow-control word (wparam 1) and clears the
  // bridge's copy; 0 when it cannot be asked.
  uint32_t AskFreeSpace();
  // Sleeps until the server side posts the engine's text event (the
  // client's WP_WAKEUP, text, a command or a stop).
  void WaitForClient();
  // Sends one block of queued audio, at most the client's free bytes, in
  // the output coding; drops the queue when nobody can take it.
  void SendBlock();
  // The text's audio is all sent: kNotifyTextDone, counters reset.
  void FinishText();
  // Refused block or failed exchange; refused tells the client once.
  void EnterError(bool refused);
  // Hands one data block to the sink: 1, or 0 when the exchange failed.
  int Send(int kind, const void* data, int length);
  RtClock* PacingClock();

  EngineBridge* m_bridge;  // null: no channel, the audio goes nowhere
  int m_rate;
  int m_coding;
  int m_blockSize;         // output bytes per sample
  AudioQueue m_queue;
  bool m_textEnd = false;
  uint32_t m_eventPosition = 0;  // bytes queued since the text began
  std::vector<uint8_t> m_table;  // the last dequantisation table
  AudioPacing m_pacing{};
  RtClock m_ownClock{};          // pacing clock when there is no bridge
  bool m_error = false;
  bool m_refusalReported = false;
  bool m_pumping = false;
  std::vector<int16_t> m_linear;  // scratch: samples taken from the queue
  std::vector<uint8_t> m_block;   // scratch: one outgoing block
};
