// The audio output of one channel (see audiodest.h).
#include "global/engchan/audiodest.h"

#include <algorithm>
#include <cstring>

#include "base/byteio.h"
#include "ecoute/waveout/wvo_format.h"
#include "global/engchan/enginebridge.h"
#include "global/engchan/engineevent.h"
#include "global/engchan/speechnotifysink.h"
#include "global/syc/sykimpl.h"
#include "tessara/hnm/hnm_packet.h"

namespace {

constexpr uint32_t kFreeMask = 0x00FFFFFF;  // free bytes: the low 24 bits of the flow-control word
constexpr uint32_t kStatusRunning = 2;       // status bit of a running client
constexpr uint32_t kCodedDrainSpace = 60000;  // free bytes that end a coded wait
constexpr int kCodedSilenceBytesPerMs = 32;
constexpr int kEventRecordSize = 12;          // u32 type, u32 value, u32 position
constexpr int kMinSilenceBytes = 4;
constexpr int kRefusedStatus = 2;             // kNotifyStatus wparam of a refused block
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

std::unique_ptr<CAudioDest> CAudioDest::Create(EngineBridge* bridge, int rate, int coding, int capacity) {
  if (wvo_block_size(coding) == 0 || rate <= 0) return nullptr;
  return std::unique_ptr<CAudioDest>(new CAudioDest(bridge, rate, coding, capacity));
}

CAudioDest::CAudioDest(EngineBridge* bridge, int rate, int coding, int capacity)
    : m_bridge(bridge), m_rate(rate), m_coding(coding), m_blockSize(wvo_block_size(coding)) {
  if (m_bridge != nullptr) {
    m_bridge->audio_out = this;
    m_bridge->flow_word = 0;
  }
  audio_pacing_init(&m_pacing, PacingClock(), capacity);
}

CAudioDest::~CAudioDest() {
  if (m_bridge != nullptr && m_bridge->audio_out == this) m_bridge->audio_out = nullptr;
}

RtClock* CAudioDest::PacingClock() { return m_bridge != nullptr ? &m_bridge->pacing_clock : &m_ownClock; }

// ---------------------------------------------------------------------------
// Linear audio.

int CAudioDest::PutLinear(const int16_t* samples, int count) {
  if (count <= 0) return 1;
  const size_t bytes = static_cast<size_t>(count) * WVO_SAMPLE_BYTES;
  if (!m_queue.Put(samples, bytes)) return 0;
  m_eventPosition += static_cast<uint32_t>(bytes);
  return 1;
}

int CAudioDest::PutSilence(int ms) {
  const int64_t samples = static_cast<int64_t>(ms) * m_rate / 1000;
  const size_t bytes = static_cast<size_t>(std::max<int64_t>(kMinSilenceBytes, samples * WVO_SAMPLE_BYTES));
  if (!m_queue.Put(nullptr, bytes)) return 0;
  m_eventPosition += static_cast<uint32_t>(bytes);
  return 1;
}

int CAudioDest::IADPump() {
  if (m_pumping || (m_queue.empty() && !m_textEnd)) return m_error ? static_cast<int>(IAD_ERROR_CODE) : 0;
  m_pumping = true;
  SendBlock();
  if (m_textEnd && m_queue.empty()) FinishText();
  m_pumping = false;
  return m_error ? static_cast<int>(IAD_ERROR_CODE) : 0;
}

void CAudioDest::SendBlock() {
  size_t length = 0;
  {
    EngineChannelLock lock(m_bridge);
    if (m_error || lock.sink() == nullptr) {
      // Nobody takes this audio: it is dropped so that the text can end.
      m_queue.Clear();
      return;
    }
    if (m_queue.empty()) return;
    const uint32_t word = IADGetStatus();
    if (!client_can_take(word)) return;
    const size_t samples = std::min<size_t>(client_free(word) / m_blockSize, m_queue.size() / WVO_SAMPLE_BYTES);
    if (samples == 0) return;
    // The scratch blocks only grow: resizing them down and up again for
    // every block zeroed each new part.
    if (m_block.size() < samples * m_blockSize) m_block.resize(samples * m_blockSize);
    if (m_coding == WAVE_FORMAT_PCM) {
      // 16-bit linear audio goes out as it is queued.
      length = m_queue.Take(m_block.data(), samples * WVO_SAMPLE_BYTES);
    } else {
      if (m_linear.size() < samples) m_linear.resize(samples);
      m_queue.Take(m_linear.data(), samples * WVO_SAMPLE_BYTES);
      length = wvo_encode(m_coding, m_linear.data(), samples, m_block.data());
    }
    m_bridge->flow_word = word_after_sending(word, static_cast<uint32_t>(length));
  }
  DataSet(IAD_DATA_AUDIO, m_block.data(), static_cast<int>(length));
}

void CAudioDest::FinishText() {
  {
    EngineChannelLock lock(m_bridge);
    if (CSpeechNotifySink* sink = lock.sink()) sink->NotifyWait(CSpeechNotifySink::kNotifyTextDone, 0, 0, 0, 0, nullptr);
    if (m_bridge != nullptr) m_bridge->flow_word = 0;
  }
  m_textEnd = false;
  m_eventPosition = 0;
  m_error = false;
  m_refusalReported = false;
  audio_pacing_restart(&m_pacing);
}

int CAudioDest::WaitRoom(bool drain) {
  if (m_error) {
    // The audio cannot be sent any more: drop it; the text still ends.
    m_queue.Clear();
    return IAD_EMPTY;
  }
  if (m_queue.empty()) return IAD_EMPTY;
  IADPump();
  if (!m_queue.empty() && (drain || !m_queue.below_half())) {
    // The client took too little. Ask how it stands; when it cannot take
    // audio now (paused, or no room) sleep until it wakes the engine.
    if (!client_can_take(AskFreeSpace()) && !m_error) WaitForClient();
    IADPump();
  }
  if (m_queue.empty()) return IAD_EMPTY;
  return m_queue.below_half() ? IAD_ROOM : IAD_FULL;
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
      m_table.assign(payload, payload + size);
      break;
    case SYC_SIL:
      space = static_cast<int64_t>(SycItemValue(item)) * kCodedSilenceBytesPerMs;
      break;
    case SYC_HNM_SIG: {
      const int table_size = static_cast<int>(m_table.size());
      const int analysis_rate = hnm_tab_analysis_rate(m_table.data(), table_size);
      const int samples = hnm_packet_samples(payload, size, m_table.data(), table_size,
                                             static_cast<uint16_t>(analysis_rate));
      if (samples < 0) return 1;  // a packet the table cannot size is dropped
      space = static_cast<int64_t>(samples) * WVO_SAMPLE_BYTES;
      break;
    }
    default:
      return 1;
  }

  {
    EngineChannelLock lock(m_bridge);
    if (m_error || lock.sink() == nullptr) return 1;
    const uint32_t word = IADGetStatus();
    if (!client_running(word) || static_cast<int64_t>(client_free(word)) < space) return 0;
    m_bridge->flow_word = word_after_sending(word, static_cast<uint32_t>(std::max<int64_t>(space, 0)));
  }
  m_block.assign(SYC_ITEM_WIRE_SIZE + static_cast<size_t>(size), 0);
  kvx::put_le16(m_block.data(), static_cast<uint16_t>(item.kind));
  kvx::put_le16(m_block.data() + 2, static_cast<uint16_t>(size));
  // A payload's address never leaves the process: its value word goes out as 0.
  kvx::put_le32(m_block.data() + 4, size == 0 ? static_cast<uint32_t>(SycItemValue(item)) : 0);
  if (size > 0) std::memcpy(m_block.data() + SYC_ITEM_WIRE_SIZE, payload, static_cast<size_t>(size));
  DataSet(IAD_DATA_CODED, m_block.data(), static_cast<int>(m_block.size()));
  return 1;
}

bool CAudioDest::WaitCoded() {
  if (m_error) return false;
  IADPump();
  const uint32_t word = AskFreeSpace();
  if (m_error) return false;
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
      audio_pace_phoneme(&m_pacing, PacingClock(), int64_t{1000000} * duration / m_rate);
    }
    return;
  }
  if (type == IAD_EVENT_TEXT_END) m_textEnd = true;
  uint8_t record[kEventRecordSize];
  kvx::put_le32(record, static_cast<uint32_t>(type));
  kvx::put_le32(record + 4, static_cast<uint32_t>(value));
  kvx::put_le32(record + 8, m_eventPosition);
  EngineChannelLock lock(m_bridge);
  if (lock.sink() != nullptr) DataSet(IAD_DATA_EVENT, record, kEventRecordSize);
}

void CAudioDest::AudioNotif(int code, int value) {
  EngineChannelLock lock(m_bridge);
  if (CSpeechNotifySink* sink = lock.sink()) sink->Notify(CSpeechNotifySink::kNotifyAudioNotif, code, value);
}

// ---------------------------------------------------------------------------
// The client.

uint32_t CAudioDest::IADGetStatus() {
  EngineChannelLock lock(m_bridge);
  CSpeechNotifySink* sink = lock.sink();
  if (sink == nullptr) return 0;
  // The last word serves while it leaves room for a whole sample; a count
  // below that could never be used and would stall the channel.
  const uint32_t word = static_cast<uint32_t>(m_bridge->flow_word.load());
  if (client_free(word) >= static_cast<uint32_t>(m_blockSize)) return word;
  int answer = 0;
  if (!sink->NotifyWait(CSpeechNotifySink::kNotifyFreeSpaceStatus, 0, 0, 0, 0, &answer)) {
    EnterError(false);
    return 0;
  }
  m_bridge->flow_word = answer;
  return static_cast<uint32_t>(answer);
}

uint32_t CAudioDest::AskFreeSpace() {
  EngineChannelLock lock(m_bridge);
  CSpeechNotifySink* sink = lock.sink();
  if (sink == nullptr) return 0;
  int answer = 0;
  if (!sink->NotifyWait(CSpeechNotifySink::kNotifyFreeSpaceStatus, 1, 0, 0, 0, &answer)) {
    EnterError(false);
    return 0;
  }
  m_bridge->flow_word = 0;
  return static_cast<uint32_t>(answer);
}

void CAudioDest::WaitForClient() {
  // As BridgeWaitText, but without announcing that the engine needs text:
  // that notice is armed once per text and belongs to the moment the text
  // input runs dry. Spent here, while a paused client holds back the audio,
  // the client would never hear it after the text is done.
  if (m_bridge == nullptr || m_bridge->text_lock == nullptr || m_bridge->text_event == nullptr) return;
  bool wait;
  {
    EngineTextLock lock(m_bridge);
    wait = m_bridge->idle != kBridgeCommandsPending && !m_bridge->stop;
  }
  if (wait) EngineEventWait(m_bridge->text_event);
}

int CAudioDest::DataSet(int kind, const void* data, int length) {
  if (!audio_pace_block(&m_pacing, PacingClock(), kind, audio_block_us(length, m_blockSize, m_rate))) {
    EnterError(true);
    return 0;
  }
  const int sent = Send(kind, data, length);
  // Outside the channel lock: the server side may take it meanwhile.
  audio_pace_settle(&m_pacing);
  return sent;
}

int CAudioDest::Send(int kind, const void* data, int length) {
  EngineChannelLock lock(m_bridge);
  CSpeechNotifySink* sink = lock.sink();
  if (sink == nullptr) return 1;
  SpeechNotifyData descriptor;
  descriptor.kind = static_cast<uint32_t>(kind);
  descriptor.length = static_cast<uint32_t>(length);
  descriptor.data = data;
  if (!sink->NotifyWait(CSpeechNotifySink::kNotifyData, 0, reinterpret_cast<intptr_t>(&descriptor), 0, 0, nullptr)) {
    EnterError(false);
    return 0;
  }
  return 1;
}

void CAudioDest::EnterError(bool refused) {
  m_error = true;
  if (!refused || m_refusalReported) return;
  m_refusalReported = true;
  EngineChannelLock lock(m_bridge);
  if (CSpeechNotifySink* sink = lock.sink()) sink->Notify(CSpeechNotifySink::kNotifyStatus, kRefusedStatus, kRefusedCode);
}

void CAudioDest::Reset() {
  m_queue.Clear();
  m_textEnd = false;
  m_eventPosition = 0;
  m_error = false;
  m_refusalReported = false;
  {
    EngineChannelLock lock(m_bridge);
    if (m_bridge != nullptr) m_bridge->flow_word = 0;
  }
  audio_pacing_restart(&m_pacing);
}
