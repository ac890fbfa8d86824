/*
 * Keeps the display fields of one connection and measures how fast its output runs against real
 * time. Byte counts move the end of a measuring window, and ComputeRateAt divides the bytes in
 * that window by its length and by the voice's byte rate. SetVoiceName supplies that byte rate,
 * and drawing the rate text restarts the window.
 */
#include "server/vodralinestatus.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/bounded.h"
#include "server/clientcontext.h"
#include "server/modeenum.h"

namespace {

// Sampling rates above this are taken as a broken mode file.
constexpr uint32_t kMaxSamplesPerSec = 1000000;
constexpr uint32_t kFormatLinear16 = 1;

}  // namespace

CVodraLineStatus::CVodraLineStatus(const CModeEnum* modes, const char* clientName) : m_modes(modes) {
  if (clientName != nullptr && clientName[0] != '\0') kvx::bounded_copy(m_clientName, sizeof m_clientName, clientName);
}

int64_t CVodraLineStatus::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CVodraLineStatus::SetByteCount(int count) { SetByteCountAt(count, NowMs()); }
void CVodraLineStatus::AddBytes(int count) { AddBytesAt(count, NowMs()); }
int CVodraLineStatus::ComputeRate(bool reset) { return ComputeRateAt(reset, NowMs()); }

void CVodraLineStatus::SetByteCountAt(int count, int64_t nowMs) {
  // A count below the present one would make the window's byte difference negative, so the window
  // starts again from the new count.
  if (count < m_byteCount) {
    m_windowStartBytes = count;
    m_windowStartMs = nowMs;
  }
  m_byteCount = count;
  m_changed = true;
}

void CVodraLineStatus::AddBytesAt(int count, int64_t nowMs) {
  if (m_lastCountMs == 0) {
    // The first count opens the measuring window.
    m_windowStartBytes = m_byteCount.load();
    m_windowStartMs = nowMs;
  }
  m_byteCount += count;
  m_lastCountMs = nowMs;
  m_changed = true;
}

int CVodraLineStatus::ComputeRateAt(bool reset, int64_t nowMs) {
  const int64_t count = m_byteCount;
  // The window ends at the last count, not now. After a reset with no bytes since, the span is
  // negative and the rate is 0; a span of exactly zero keeps the previous rate, which also avoids
  // a division by zero.
  const int64_t span = m_lastCountMs - m_windowStartMs;
  if (span != 0) {
    const int64_t byteRate = span > 0 ? (count - m_windowStartBytes) * 1000 / span : 0;  // bytes per second
    // 32000 bytes in 1000 ms at a real-time rate of 16000 give 32000 * 1000 / 16000 = 2000, twice
    // real time.
    m_relativeRate = static_cast<int>(byteRate * 1000 / m_realTimeRate);
  }
  m_changed = false;
  if (reset) {
    m_windowStartBytes = count;
    m_windowStartMs = nowMs;
  }
  return m_relativeRate;
}

void CVodraLineStatus::SetVoiceName(const char* name) {
  kvx::bounded_copy(m_voiceName, sizeof m_voiceName, name != nullptr ? name : "");
  m_hasVoice = std::strcmp(m_voiceName, "ENUMERATOR") != 0 && std::strcmp(m_voiceName, "NO VOICE") != 0;
  m_changed = true;
  if (m_modes == nullptr) return;
  int index = -1;
  const TTSEMODEINFO* mode = m_modes->FindByCmd(m_voiceName, &index);
  m_modeIndex = index;
  // An unknown mode or an unusable sampling rate leaves the previous byte rate in place, so the
  // divisor in ComputeRateAt is never zero.
  if (mode == nullptr || mode->SamplesPerSec == 0 || mode->SamplesPerSec > kMaxSamplesPerSec) return;
  const int rate = static_cast<int>(mode->SamplesPerSec);
  // Linear samples take two bytes, others count as one: 8000 samples per second give 16000 or 8000
  // bytes.
  m_realTimeRate = mode->FormatTag == kFormatLinear16 ? 2 * rate : rate;
}

void CVodraLineStatus::SetState(int state) {
  if (state < kReady || state > kEnded) state = kError;
  m_state = state;
  // The owner is told on the caller's thread, after the state is stored and with an out-of-range
  // value already turned into kError.
  if (m_owner != nullptr) m_owner->OnLineState(state);
}

const char* CVodraLineStatus::GetStateText() const {
  static constexpr const char* kTexts[] = {"Initializing", "Ready", "Speaking", "Error", "Ending", "Ended"};
  const int state = m_state;
  return (state >= 0 && state <= kEnded) ? kTexts[state] : kTexts[kError];
}

const char* CVodraLineStatus::GetNetStatusText() const { return m_netState ? "Connected" : "Listening"; }

// Each call restarts the window, so the text covers the time since the last drawing. The buffer is
// overwritten by the next call.
const char* CVodraLineStatus::GetRateText() {
  std::snprintf(m_rateText, sizeof m_rateText, "%ld", static_cast<long>(ComputeRate(true)));
  return m_rateText;
}
