// The signal module's output (see tds_output.h).
#include "zezizo1/tds/tds_output.h"

#include <algorithm>
#include <cstring>

namespace {

// Gathers synthesis periods as 16-bit samples in one owned item and puts the finished part on the
// port. Callers go through Reserve and then Append, which moves the marks. When a block goes out
// early, the samples kept back are copied to the front of a fresh one, the marks drop by the
// amount sent, and m_shift records it so that positions saved elsewhere can follow.
constexpr int kSampleBytes = 2;

}  // namespace

TdsOutput::TdsOutput(ItemPort* port, SycProcess* engine) : m_port(port), m_engine(engine) {}

TdsOutput::~TdsOutput() {
  if (m_samples != nullptr) m_port->release(&m_item);
}

bool TdsOutput::take(SycItem* item) {
  *item = SycItem{SYC_SIG, static_cast<int16_t>(TDS_OUT_CAPACITY * kSampleBytes), 0};
  if (m_port->take(item) < 0) {
    SycMsg(m_engine, SYC_LVL_PERTE, "SycTake() pour sortie de signal impossible\n");
    return false;
  }
  return true;
}

bool TdsOutput::Start() {
  if (!take(&m_item)) {
    m_samples = nullptr;
    return false;
  }
  m_samples = reinterpret_cast<int16_t*>(SycItemPayload(m_item));
  m_marks = TdsMarks{0, 0, 0};
  return true;
}

bool TdsOutput::emit_from(int32_t keep_from) {
  if (keep_from <= 0 || m_samples == nullptr) return true;
  SycItem next;
  // The new block is taken before the old one is put, so a failed take leaves samples and marks as
  // they were.
  if (!take(&next)) return false;
  auto* fresh = reinterpret_cast<int16_t*>(SycItemPayload(next));
  const int32_t kept = m_marks.position - keep_from;
  std::memcpy(fresh, m_samples + keep_from, static_cast<size_t>(kept) * kSampleBytes);
  // The byte count is stored negated; a full block of 16000 samples gives -32000, which still fits
  // int16_t.
  m_item.length = static_cast<int16_t>(-keep_from * kSampleBytes);
  m_port->put(&m_item);
  m_item = next;
  m_samples = fresh;
  m_marks.position = kept;
  m_marks.last -= keep_from;
  m_marks.before_last -= keep_from;
  m_shift += keep_from;
  return true;
}

bool TdsOutput::Reserve(int t, int32_t keep_from) {
  if (m_samples == nullptr && !Start()) return false;
  if (m_marks.position + t <= TDS_OUT_CAPACITY) return true;
  // Capping at before_last keeps both period marks from going negative. With position 15900, t
  // 200, keep_from 15700 and before_last 15500, keep becomes 15500, 400 samples move and the new
  // period ends at 600.
  int32_t keep = std::clamp(keep_from, 0, m_marks.before_last);
  if (m_marks.position - keep + t > TDS_OUT_CAPACITY) keep = m_marks.before_last;
  return emit_from(keep);
}

int16_t* TdsOutput::Append(int t) {
  int16_t* at = m_samples + m_marks.position;
  m_marks.before_last = m_marks.last;
  m_marks.last = m_marks.position;
  m_marks.position += t;
  return at;
}

bool TdsOutput::EmitPartial() { return emit_from(m_marks.before_last); }

bool TdsOutput::EmitFinal() {
  if (m_samples == nullptr) return Start();
  if (m_marks.position == 0) return true;
  m_item.length = static_cast<int16_t>(-m_marks.position * kSampleBytes);
  m_port->put(&m_item);
  m_shift += m_marks.position;
  m_samples = nullptr;
  return Start();
}

void TdsOutput::Clear() {
  m_marks = TdsMarks{0, 0, 0};
  m_shift = 0;
}

int32_t TdsOutput::TakeShift() {
  const int32_t shift = m_shift;
  m_shift = 0;
  return shift;
}
