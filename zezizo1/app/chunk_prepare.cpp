// Chunk processing, first half: phoneme rules, pitch junctions, unit choice.
#include <cstdlib>

#include "zezizo1/app/buffer.h"
#include "zezizo1/app/choix.h"
#include "zezizo1/app/phone_table.h"

namespace {

// First values from 8192 up carry flags: 8192 .. 16383 marks a phone that
// takes its pitch from its neighbours, 16384 and up a pitch stored plus
// 24576.
constexpr int kFlagLow = 8192;
constexpr int kFlagHigh = 16384;
constexpr int kOffset = 24576;

// Pitch changes are stored in eight bits; a value outside them sticks at the nearest limit instead
// of wrapping, so 200 becomes 127.
int8_t saturate8(int v) { return static_cast<int8_t>(v > 127 ? 127 : (v < -128 ? -128 : v)); }

// Where Y's pitch starts; -1 when Y has no points.
int start_of(const PhoView& y) {
  if (y.points() == 0) return -1;
  const int v = y.first();
  if (v <= kFlagLow) return v;
  return v < kFlagHigh ? 0 : v - kOffset;
}

// Where X's pitch ends.
int end_of(const PhoView& x) {
  const int v = x.first();
  // A flagged first value stands for the whole pitch, so the changes are not added to it: 24696
  // gives 120.
  if (v >= kFlagLow) return v < kFlagHigh ? 0 : v - kOffset;
  int end = v;
  for (int j = 0; j < x.points(); ++j) end += x.first_change(j);
  return end;
}

// X's pitch moves linearly from its first value to `to` along its points'
// positions (nothing when they are all 0).
void glide(PhoView x, int to) {
  const int n = x.points();
  int64_t total = 0;
  for (int j = 0; j < n; ++j) total += x.position(j);
  if (total == 0) return;
  const int64_t from = x.first();
  int64_t running = 0;
  int64_t before = from;
  for (int j = 0; j < n; ++j) {
    running += x.position(j);
    // Each value is worked out from the running total, so truncation never piles up and the last
    // point aims exactly at `to`. From 100 to 130 with positions 40 and 60, the values are 112 and
    // 130, stored as changes 12 and 18.
    const int64_t value = from + (to - from) * running / total;
    x.set_first_change(j, saturate8(static_cast<int>(value - before)));
    before = value;
  }
}

}  // namespace

void pitch_junction(PhoView x, PhoView y) {
  const int s = start_of(y);
  if (s == -1) return;
  const int e = end_of(x);
  if (s == e) return;
  if (e == 0) {
    if (x.first() == 0) {
      x.set_first(static_cast<int16_t>(s + kFlagLow));
    } else {
      x.set_first(static_cast<int16_t>(x.first() - kOffset));
      glide(x, s);
    }
  } else if (s == 0) {
    // Only X has a pitch, so Y takes it over: 120 is stored as 24696, which end_of reads back as
    // 120 when Y is the X of the next pair.
    y.set_first(static_cast<int16_t>(e + kOffset));
  } else {
    // Both have a pitch and meet halfway. If X is 100 with changes 5 and 15, it ends at 120; with
    // Y starting at 100, m is 110, and X's last change becomes 110 - 105 = 5.
    const int m = (s + e) / 2;
    const int shift = m - y.first();
    for (int j = 0; j < y.points(); ++j) y.set_first_change(j, saturate8(y.first_change(j) - shift));
    y.set_first(static_cast<int16_t>(m));
    const int n = x.points();
    if (n > 0) {
      int reached = x.first();
      for (int j = 0; j + 1 < n; ++j) reached += x.first_change(j);
      x.set_first_change(n - 1, saturate8(m - reached));
    }
  }
}

bool AppChunker::prepare() {
  const RuleEnv& env = *m_voice->rules;
  m_chunk.clear();
  for (AppEntry& e : cur().entries)
    if (e.item.kind == SYC_PHO && e.work != nullptr)
      m_chunk.push_back(ChunkPhone{phone_lookup(env.phones, e.work->record.label()), e.work});
  if (m_chunk.empty()) return true;
  int last = static_cast<int>(m_chunk.size()) - 1;
  // This extra pass runs first, with the count negated, and its result sets how many phones the
  // pass below handles.
  if (phone_table_has_external(env.phones) && (last = pho_motor(env, &m_chunk, -(last + 1))) == PHO_MOTOR_FAILED)
    return false;
  if ((last = pho_motor(env, &m_chunk, last + 1)) == PHO_MOTOR_FAILED) return false;
  // Left to right matters: a pitch handed to one phone must be in place before that phone serves
  // as X.
  for (int j = 1; j < last; ++j)
    pitch_junction(m_chunk[static_cast<size_t>(j - 1)].work->record, m_chunk[static_cast<size_t>(j)].work->record);
  return unit_choose(m_engine, m_voice->image, env.phones, m_chunk, last) == 1;
}

int AppChunker::process() {
  // Without a voice nothing is prepared or built, yet the output is still marked pending. After a
  // failure it is not.
  if (m_voice != nullptr) {
    if (!prepare()) {
      SycMsgWhere(m_task, APP_SOURCE_BUFFER, __LINE__);
      SycMsg(m_engine, SYC_LVL_PERTE, "pb pour pretraiter le buffer!\n");
      return APP_FAILURE;
    }
    if (!build()) {
      SycMsgWhere(m_task, APP_SOURCE_BUFFER, __LINE__);
      SycMsg(m_engine, SYC_LVL_PERTE, "pb pour mettre a jour le buffer!\n");
      return APP_FAILURE;
    }
  }
  m_output_pending = true;
  return 0;
}
