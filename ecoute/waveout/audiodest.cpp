// The audio destination object of one channel (see audiodest.h).
#include "ecoute/waveout/audiodest.h"

#include <algorithm>
#include <cstring>

#include "base/byteio.h"
#include "client/wireproto.h"
#include "ecoute/waveout/wvo_format.h"
#include "global/engchan/enginebridge.h"
#include "global/engchan/engineevent.h"
#include "global/syc/sykimpl.h"
#include "server/speechnotifysink.h"
#include "tessara/hnm/hnm_packet.h"

namespace {

constexpr uint32_t kFreeMask = kvx::wire::kFreeSpaceMask;
constexpr uint32_t kStatusRunning = 2;       // status bit of a running client
constexpr uint32_t kCodedDrainSpace = 60000;  // free bytes that end a coded wait
constexpr int kCodedSilenceBytesPerMs = 32;
constexpr int kEventRecordSize = 12;          // u32 type, u32 value, u32 position
constexpr int kMinSilenceBytes = 4;
constexpr int kRefusedStatus = 2;             // WPN_STATUS wparam of a refused block
constexpr int kRefusedCode = -5;              // busy: the capacity is reached

bool client_running(uint32_t word) { return ((word >> 24) & kStatusRunning) != 0; }

uint32_t client_free(uint32_t word) { return word & kFreeMask; }

bool client_can_take(uint32_t word) { return client_running(word) && client_free(word) > 0; }

// The flow-control word after bytes were sent: the free count goes down,
// the status stays.
uint32_t word_after_sending(uint32_t word, uint32_t bytes) {
  const uint32_t free = client_free(word);
  return (word & ~kFreeMask) | (free > bytes ? free - bytes : 0);
}

}  // namespace

CAudioDest* CAudioDest::Create(SycProcess* engine, int rate, int coding) {
  if (wvo_block_size(coding) == 0 || rate <= 0) return nullptr;
  return new CAudioDest(engine, rate, coding);
}

CAudioDest::CAudioDest(SycProcess* engine, int rate, int coding)
    : engine_(engine),
      bridge_(engine != nullptr ? engine->bridge : nullptr),
      rate_(rate),
      coding_(coding),
      block_size_(wvo_block_size(coding)) {
  if (bridge_ != nullptr) {
    bridge_->audio_out = this;
    bridge_->flow_word = 0;
  }
  wvo_pacing_init(&pacing_, PacingClock());
}

CAudioDest::~CAudioDest() {
  if (bridge_ != nullptr && bridge_->audio_out == this) bridge_->audio_out = nullptr;
}

RtClock* CAudioDest::PacingClock() { return bridge_ != nullptr ? &bridge_->pacing_clock : &own_clock_; }

// ---------------------------------------------------------------------------
// Linear audio.

int CAudioDest::PutLinear(const int16_t* samples, int count) {
  if (count <= 0) return 1;
  const size_t bytes = static_cast<size_t>(count) * WVO_SAMPLE_BYTES;
  if (!queue_.Put(samples, bytes)) return 0;
  event_position_ += static_cast<uint32_t>(bytes);
  return 1;
}

int CAudioDest::PutSilence(int ms) {
  const int64_t samples = static_cast<int64_t>(ms) * rate_ / 1000;
  const size_t bytes = static_cast<size_t>(std::max<int64_t>(kMinSilenceBytes, samples * WVO_SAMPLE_BYTES));
  if (!queue_.Put(nullptr, bytes)) return 0;
  event_position_ += static_cast<uint32_t>(bytes);
  return 1;
}

int CAudioDest::IADPump() {
  if (pumping_ || (queue_.empty() && !text_end_)) return error_ ? static_cast<int>(IAD_ERROR_CODE) : 0;
  pumping_ = true;
  SendBlock();
  if (text_end_ && queue_.empty()) FinishText();
  pumping_ = false;
  return error_ ? static_cast<int>(IAD_ERROR_CODE) : 0;
}

void CAudioDest::SendBlock() {
  size_t length = 0;
  {
    EngineChannelLock lock(bridge_);
    if (error_ || lock.sink() == nullptr) {
      // Nobody takes this audio: it is dropped so that the text can end.
      queue_.Clear();
      return;
    }
    if (queue_.empty()) return;
    const uint32_t word = IADGetStatus();
    if (!client_can_take(word)) return;
    const size_t samples = std::min<size_t>(client_free(word) / block_size_, queue_.size() / WVO_SAMPLE_BYTES);
    if (samples == 0) return;
    linear_.resize(samples);
    queue_.Take(linear_.data(), samples * WVO_SAMPLE_BYTES);
    block_.resize(samples * block_size_);
    length = wvo_encode(coding_, linear_.data(), samples, block_.data());
    bridge_->flow_word = word_after_sending(word, static_cast<uint32_t>(length));
  }
  DataSet(IAD_DATA_AUDIO, block_.data(), static_cast<int>(length));
}

void CAudioDest::FinishText() {
  {
    EngineChannelLock lock(bridge_);
    if (CSpeechNotifySink* sink = lock.sink()) sink->NotifyWait(WPN_TEXTDONE, 0, 0, 0, 0, nullptr);
    if (bridge_ != nullptr) bridge_->flow_word = 0;
  }
  text_end_ = false;
  event_position_ = 0;
  error_ = false;
  refusal_reported_ = false;
  wvo_pacing_restart(&pacing_);
}

int CAudioDest::WaitRoom(bool drain) {
  if (error_) {
    // The audio cannot be sent any more: drop it; the text still ends.
    queue_.Clear();
    return IAD_EMPTY;
  }
  if (queue_.empty()) return IAD_EMPTY;
  IADPump();
  if (!queue_.empty() && (drain || !queue_.below_half())) {
    // The client took too little. Ask how it stands; when it cannot take
    // audio now (paused, or no room) sleep until it wakes the engine.
    if (!client_can_take(AskFreeSpace()) && !error_) WaitForClient();
    IADPump();
  }
  if (queue_.empty()) return IAD_EMPTY;
  return queue_.below_half() ? IAD_ROOM : IAD_FULL;
}

// ---------------------------------------------------------------------------
// Coded items.

int CAudioDest::PutCoded(const SycItem& item) {
  const uint8_t* payload = SycItemPayload(item);
  const int size = item.length != 0 ? SycItemSize(item) : 0;
  int64_t space = 0;
  switch (item.kind) {
    case SYC_HNM_QUANT_TAB:
      if (payload == nullptr || size == 0) return 1;
      table_.assign(payload, payload + size);
      break;
    case SYC_SIL:
      space = static_cast<int64_t>(SycItemValue(item)) * kCodedSilenceBytesPerMs;
      break;
    case SYC_HNM_SIG: {
      const int table_size = static_cast<int>(table_.size());
      const int analysis_rate = hnm_tab_analysis_rate(table_.data(), table_size);
      const int samples = hnm_packet_samples(payload, size, table_.data(), table_size,
                                             static_cast<uint16_t>(analysis_rate));
      if (samples < 0) return 1;  // a packet the table cannot size is dropped
      space = static_cast<int64_t>(samples) * WVO_SAMPLE_BYTES;
      break;
    }
    default:
      return 1;
  }

  {
    EngineChannelLock lock(bridge_);
    if (error_ || lock.sink() == nullptr) return 1;
    const uint32_t word = IADGetStatus();
    if (!client_running(word) || static_cast<int64_t>(client_free(word)) < space) return 0;
    bridge_->flow_word = word_after_sending(word, static_cast<uint32_t>(std::max<int64_t>(space, 0)));
  }
  block_.assign(SYC_ITEM_WIRE_SIZE + static_cast<size_t>(size), 0);
  kvx::put_le16(block_.data(), static_cast<uint16_t>(item.kind));
  kvx::put_le16(block_.data() + 2, static_cast<uint16_t>(size));
  // A payload's address never leaves the process: its value word goes out as 0.
  kvx::put_le32(block_.data() + 4, size == 0 ? static_cast<uint32_t>(SycItemValue(item)) : 0);
  if (size > 0) std::memcpy(block_.data() + SYC_ITEM_WIRE_SIZE, payload, static_cast<size_t>(size));
  DataSet(IAD_DATA_CODED, block_.data(), static_cast<int>(block_.size()));
  return 1;
}

bool CAudioDest::WaitCoded() {
  if (error_) return false;
  IADPump();
  const uint32_t word = AskFreeSpace();
  if (error_) return false;
  WaitForClient();
  return !(client_running(word) && client_free(word) > kCodedDrainSpace);
}

// ---------------------------------------------------------------------------
// Events.

void CAudioDest::Notif(int type, int value, const void* data, int size) {
  if (type == IAD_EVENT_PHONEME) {
    // Phoneme records are not sent; in rate mode 3 each phoneme is paced.
    if (data != nullptr && size >= 4) {
      const uint16_t duration = kvx::load_native<uint16_t>(static_cast<const uint8_t*>(data) + 2);
      wvo_pace_phoneme(&pacing_, PacingClock(), static_cast<int>(int64_t{1000} * duration / rate_));
    }
    return;
  }
  if (type == IAD_EVENT_TEXT_END) text_end_ = true;
  uint8_t record[kEventRecordSize];
  kvx::put_le32(record, static_cast<uint32_t>(type));
  kvx::put_le32(record + 4, static_cast<uint32_t>(value));
  kvx::put_le32(record + 8, event_position_);
  EngineChannelLock lock(bridge_);
  if (lock.sink() != nullptr) DataSet(IAD_DATA_EVENT, record, kEventRecordSize);
}

void CAudioDest::AudioNotif(int code, int value) {
  EngineChannelLock lock(bridge_);
  if (CSpeechNotifySink* sink = lock.sink()) sink->Notify(WPN_AUDIONOTIF, code, value);
}

// ---------------------------------------------------------------------------
// The client.

uint32_t CAudioDest::IADGetStatus() {
  EngineChannelLock lock(bridge_);
  CSpeechNotifySink* sink = lock.sink();
  if (sink == nullptr) return 0;
  // The last word serves while it leaves room for a whole sample; a count
  // below that could never be used and would stall the channel.
  const uint32_t word = static_cast<uint32_t>(bridge_->flow_word.load());
  if (client_free(word) >= static_cast<uint32_t>(block_size_)) return word;
  int answer = 0;
  if (!sink->NotifyWait(WPN_FREESPACESTATUS, 0, 0, 0, 0, &answer)) {
    EnterError(false);
    return 0;
  }
  bridge_->flow_word = answer;
  return static_cast<uint32_t>(answer);
}

uint32_t CAudioDest::AskFreeSpace() {
  EngineChannelLock lock(bridge_);
  CSpeechNotifySink* sink = lock.sink();
  if (sink == nullptr) return 0;
  int answer = 0;
  if (!sink->NotifyWait(WPN_FREESPACESTATUS, 1, 0, 0, 0, &answer)) {
    EnterError(false);
    return 0;
  }
  bridge_->flow_word = 0;
  return static_cast<uint32_t>(answer);
}

void CAudioDest::WaitForClient() {
  // As BridgeWaitText, but without announcing that the engine needs text:
  // that notice is armed once per text and belongs to the moment the text
  // input runs dry. Spent here, while a paused client holds back the audio,
  // the client would never hear it after the text is done.
  if (bridge_ == nullptr || bridge_->text_lock == nullptr || bridge_->text_event == nullptr) return;
  bool wait;
  {
    EngineTextLock lock(bridge_);
    wait = bridge_->idle != kBridgeCommandsPending && !bridge_->stop;
  }
  if (wait) EngineEventWait(bridge_->text_event);
}

int CAudioDest::DataSet(int kind, const void* data, int length) {
  if (!wvo_pace_block(&pacing_, PacingClock(), kind, wvo_block_ms(length, block_size_, rate_))) {
    EnterError(true);
    return 0;
  }
  EngineChannelLock lock(bridge_);
  CSpeechNotifySink* sink = lock.sink();
  if (sink == nullptr) return 1;
  SpeechNotifyData descriptor;
  descriptor.kind = static_cast<uint32_t>(kind);
  descriptor.length = static_cast<uint32_t>(length);
  descriptor.data = data;
  if (!sink->NotifyWait(WPN_DATA, 0, reinterpret_cast<intptr_t>(&descriptor), 0, 0, nullptr)) {
    EnterError(false);
    return 0;
  }
  return 1;
}

void CAudioDest::EnterError(bool refused) {
  error_ = true;
  if (!refused || refusal_reported_) return;
  refusal_reported_ = true;
  EngineChannelLock lock(bridge_);
  if (CSpeechNotifySink* sink = lock.sink()) sink->Notify(WPN_STATUS, kRefusedStatus, kRefusedCode);
}

void CAudioDest::Reset() {
  queue_.Clear();
  text_end_ = false;
  event_position_ = 0;
  error_ = false;
  refusal_reported_ = false;
  {
    EngineChannelLock lock(bridge_);
    if (bridge_ != nullptr) bridge_->flow_word = 0;
  }
  wvo_pacing_restart(&pacing_);
}
