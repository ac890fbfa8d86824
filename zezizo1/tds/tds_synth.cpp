// Unit synthesis by pitch-synchronous overlap-add (see tds_synth.h).
#include "zezizo1/tds/tds_synth.h"

#include <algorithm>

#include "zezizo1/rgl/qfixed.h"

namespace {

// Turns the analysis periods of each unit into overlap-added output periods and joins neighbouring
// units. Synthesize walks the periods, asks psola_period_count how many output periods each one
// yields, and sends them through write_periods and write to the output block. The last period of a
// unit that does not end its stretch waits in m_held until the next unit supplies the signal to
// join it with. m_carried runs on from period to period and from unit to unit, and Clear resets it
// with the rest of the join state at the end of a stretch.
int32_t at_least_zero(int32_t v) { return v > 0 ? v : 0; }

}  // namespace

TdsSynth::TdsSynth(SycProcess* engine, const char* module, TdsOutput* out, const uint8_t* windows)
    : m_engine(engine), m_module(module), m_out(out), m_windows(windows) {}

void TdsSynth::Clear() {
  m_held = Held{};
  m_carried = 0;
  m_fade_in = true;
  m_saved_valid = false;
}

// The last mark has no period after it, so it gives limit 0, as does a mark out of range; the
// pointer still lies in the signal.
TdsSynth::Segment TdsSynth::from(const TdsUnit& u, int mark) const {
  if (mark < 0 || mark >= u.count) return Segment{u.signal, 0};
  const int32_t at = u.marks[mark];
  const int32_t length = mark < u.count - 1 ? at_least_zero(u.period(mark)) : 0;
  return Segment{u.signal + at, std::min(length, u.samples - at)};
}

// The segment points at its end, and the reader steps back by the length used. Capping at the
// mark's offset stops it before the signal's start: with marks 0, 80, 170, mark 1 gives limit 80
// and mark 2 gives 90.
TdsSynth::Segment TdsSynth::ending(const TdsUnit& u, int mark) const {
  if (mark <= 0 || mark >= u.count) return Segment{u.signal, 0};
  const int32_t at = u.marks[mark];
  return Segment{u.signal + at, std::min(at_least_zero(u.period(mark - 1)), at)};
}

// Returns true so that write drops the bad period and synthesis goes on; false is kept for a lost
// output block.
bool TdsSynth::report_lengths(int t, int len_l, int len_r) {
  SycMsg(m_engine, SYC_LVL_ATTENTION, "erreur interne module %s (dicophone douteux ?).\n", m_module);
  SycMsg(m_engine, SYC_LVL_ATTENTION, "periode_synt : %d, len_fen_g : %d, len_fen_d : %d\n", t, len_l, len_r);
  return true;
}

void TdsSynth::fade_in_first(int t) {
  if (const int16_t* w = psola_window_get(m_windows, t, &m_fade_window))
    psola_fade_in(m_out->samples() + m_out->marks().last, t, w);
}

// Works in place on the samples since the last mark, so it has to run before EmitFinal puts the
// block.
void TdsSynth::fade_out_last() {
  const TdsMarks& at = m_out->marks();
  const int n = at.position - at.last;
  if (n <= 0) return;
  if (const int16_t* w = psola_window_get(m_windows, n, &m_fade_window)) psola_fade_out(m_out->samples() + at.last, n, w);
}

bool TdsSynth::write(int t, Segment left, Segment right) {
  if (t <= 0) return t == 0 || report_lengths(t, left.limit, right.limit);
  // Neither segment may be longer than the output period: with t 100 and limits 80 and 120, the
  // left part uses 80 samples and the right part 100.
  const int len_l = std::min(t, left.limit);
  const int len_r = std::min(t, right.limit);
  if (len_l < 0 || len_r < 0) return report_lengths(t, len_l, len_r);
  const int16_t* wl = len_l > 0 ? psola_window_get(m_windows, len_l, &m_left_window) : nullptr;
  const int16_t* wr = len_r > 0 ? psola_window_get(m_windows, len_r, &m_right_window) : nullptr;
  // Samples of the period that a take-back may still restore stay here.
  const int32_t keep_from = m_saved_valid ? m_saved.position : m_out->marks().before_last;
  if (!m_out->Reserve(t, keep_from)) {
    m_failed = true;
    return false;
  }
  // Reserve may have sent samples out, so the saved marks move to the new block's positions. A
  // saved position of 15000 becomes 200 after a shift of 14800; after 15200 it would be negative,
  // the period has partly gone out, and it can no longer be taken back.
  if (const int32_t shift = m_out->TakeShift(); shift != 0) {
    m_saved.position -= shift;
    m_saved.last -= shift;
    m_saved.before_last -= shift;
    if (m_saved.position < 0) m_saved_valid = false;
  }
  int16_t* out = m_out->Append(t);
  psola_ola_period(out, left.at, right.at - len_r, t, wl, len_l, wr, len_r);
  if (m_fade_in) {
    fade_in_first(t);
    m_fade_in = false;
  }
  return true;
}

// Only the first period uses left and right; the rest repeat the next pair. With a count of 3,
// periods 1 and 2 both read next_left and next_right.
bool TdsSynth::write_periods(const TdsPeriods& s, int j, Segment left, Segment right, Segment next_left,
                             Segment next_right) {
  for (int first = j; j < s.count; ++j) {
    const bool is_first = j == first;
    if (!write(psola_period_length(s, j), is_first ? left : next_left, is_first ? right : next_right)) return false;
  }
  return true;
}

// Builds the two segments that blend prev around its mark m with u around its period k: X is used
// as a right segment and Y as a left one. m_fade_window can serve all four windows because each is
// used up before the next is fetched.
void TdsSynth::build_cross(const TdsUnit& prev, const TdsUnit& u, int k, int m) {
  using kvx::q::half_sum;
  using kvx::q::sat16_32;
  const int32_t pm = m < prev.count - 1 ? at_least_zero(prev.period(m)) : 0;
  const int32_t pb = m > 0 ? at_least_zero(prev.period(m - 1)) : pm;
  const int32_t a = at_least_zero(u.period(k));
  const int32_t a2 = k + 1 < u.count - 1 ? at_least_zero(u.period(k + 1)) : a;
  // Products of a sample and a window value (Q15); two of them are summed
  // and averaged (shifted by 16) where both signals overlap. Every loop runs
  // forwards over its arrays, the rising windows read from a reversed copy.
  int32_t acc[PSOLA_MAX_PERIOD];
  int16_t rising[PSOLA_MAX_PERIOD];

  // X: both signals ending at their marks, faded in, ending together.
  m_x_len = std::min(pm, PSOLA_MAX_PERIOD);
  // Each length is also capped by the signal available before its mark. With m_x_len 100, l1 80
  // and l2 100, x1 is 20 and x2 is 0: the first 20 samples come from u alone and the other 80
  // average both signals.
  const int32_t l1 = std::min({pm, pb, m_x_len, prev.marks[m]});
  const int32_t l2 = std::min({pm, a, m_x_len, u.marks[k + 1]});
  const int32_t x1 = m_x_len - l1;  // where each signal starts in X
  const int32_t x2 = m_x_len - l2;
  std::fill(m_x, m_x + m_x_len, int16_t{0});
  if (const int16_t* w = l1 > 0 ? psola_window_get(m_windows, l1, &m_fade_window) : nullptr) {
    psola_window_reversed(w, l1, rising);
    const int16_t* s = prev.signal + prev.marks[m] - l1;
    for (int i = 0; i < l1; ++i) acc[x1 + i] = int32_t{s[i]} * rising[i];
  }
  for (int i = x1; i < x2; ++i) m_x[i] = sat16_32(acc[i] >> 15);
  if (const int16_t* w = l2 > 0 ? psola_window_get(m_windows, l2, &m_fade_window) : nullptr) {
    psola_window_reversed(w, l2, rising);
    const int16_t* s = u.signal + u.marks[k + 1] - l2;
    const int32_t alone = l2 - std::min(l1, l2);  // before the previous signal starts
    for (int i = 0; i < alone; ++i) m_x[x2 + i] = sat16_32((int32_t{s[i]} * rising[i]) >> 15);
    for (int i = alone; i < l2; ++i) m_x[x2 + i] = sat16_32(half_sum(acc[x2 + i], int32_t{s[i]} * rising[i]) >> 15);
  }

  // Y: both signals from their marks, faded out, starting together.
  m_y_len = std::min(a, PSOLA_MAX_PERIOD);
  // The last mark has no signal period after it, so when k is the unit's last period Y starts at
  // mark k instead.
  const int mark_y = k + 1 < u.count - 1 ? k + 1 : k;
  const int32_t l3 = std::min({pm, a, m_y_len, prev.samples - prev.marks[m]});
  const int32_t l4 = std::min({a, a2, m_y_len, u.samples - u.marks[mark_y]});
  std::fill(m_y, m_y + m_y_len, int16_t{0});
  if (const int16_t* w = l3 > 0 ? psola_window_get(m_windows, l3, &m_fade_window) : nullptr) {
    const int16_t* s = prev.signal + prev.marks[m];
    for (int i = 0; i < l3; ++i) acc[i] = int32_t{s[i]} * w[i];
  }
  // Covers the stretch where only prev still has signal: with l3 90 and l4 70, samples 70 to 89
  // come from here and the first 70 are averaged below.
  for (int i = l4; i < l3; ++i) m_y[i] = sat16_32(acc[i] >> 15);
  if (const int16_t* w = l4 > 0 ? psola_window_get(m_windows, l4, &m_fade_window) : nullptr) {
    const int16_t* s = u.signal + u.marks[mark_y];
    const int32_t both = std::min(l3, l4);
    for (int i = 0; i < both; ++i) m_y[i] = sat16_32(half_sum(acc[i], int32_t{s[i]} * w[i]) >> 15);
    for (int i = both; i < l4; ++i) m_y[i] = sat16_32((int32_t{s[i]} * w[i]) >> 15);
  }
}

bool TdsSynth::write_held(const TdsUnit& prev, const TdsUnit& u, int k, Join join, Segment* first_left) {
  if (!m_held.valid) return true;
  const Held held = m_held;
  // Cleared before writing so that the held period goes out only once.
  m_held.valid = false;
  const int h = held.index;
  if (join == Join::kContinue) {
    const Segment right = ending(prev, h + 1);
    // A period held normally ends at prev's last mark, so the signal goes on at the start of u.
    // One taken back has a vanished period of prev after it, which still supplies the following
    // samples.
    const Segment rest = held.taken_back ? from(prev, h + 1) : from(u, 0);
    *first_left = rest;
    return write_periods(held.periods, 0, from(prev, held.left_mark), right, rest, right);
  }
  const int m = held.left_mark;
  build_cross(prev, u, k, m);
  // Right segments are addressed by their end, hence the pointer just past X.
  const Segment x{m_x + m_x_len, m_x_len};
  const Segment y{m_y, m_y_len};
  *first_left = y;
  return write_periods(held.periods, 0, from(prev, m), x, y, x);
}

void TdsSynth::save() {
  m_saved = m_out->marks();
  m_saved_valid = true;
}

// Only the marks go back; the old samples stay in the block and later periods overwrite them.
void TdsSynth::take_back() { m_out->Restore(m_saved); }

bool TdsSynth::Synthesize(const TdsUnit* prev, const TdsUnit& u, bool* failed) {
  *failed = false;
  m_failed = false;
  // A period needs two marks, so a shorter unit is refused without setting failed, and the join
  // state is left alone.
  if (u.count < 2) return false;
  Join join = Join::kNew;
  if (prev != nullptr && prev->position != UAC_POS_LAST_OF_STRETCH)
    join = prev->position == UAC_POS_INNER ? Join::kContinue : Join::kCross;
  if (join == Join::kNew) {
    m_held.valid = false;
    m_fade_in = true;
  }
  const bool ends = u.position == UAC_POS_LAST_OF_STRETCH;
  // With n marks the periods run from 0 to n - 2; five marks give periods 0 to 3.
  const int last = u.count - 2;
  bool joined = join == Join::kNew;
  bool wrote = false;
  int left_mark = -1;  // after skipped periods: the mark after the last written one
  Segment first_left{nullptr, -1};
  Held holds;
  m_saved_valid = false;
  Held saved_held;

  for (int k = 0; k <= last; ++k) {
    const int32_t a = u.period(k);
    if (a < 0) {
      report_lengths(a, 0, 0);
      continue;
    }
    const int32_t a2 = k < last ? u.period(k + 1) : a;
    const int p2 = k < last ? u.pitch[k + 1] : u.pitch[k];
    bool too_low = false;
    const TdsPeriods s = psola_period_count(a, u.pitch[k], u.duration[k], a2, p2, m_carried, &too_low);
    if (too_low) SycMsg(m_engine, SYC_LVL_ATTENTION, "tds: pitch trop bas\n");
    m_carried = s.carried;
    // If period 2 was written and period 3 vanished, period 4 takes its left segment from mark 3,
    // so the signal carries on from where the output stopped.
    const int own_mark = left_mark >= 0 ? left_mark : k;
    if (s.count == 0) {
      // The unit's last period vanishes: the last one written is taken back
      // and held for the next unit instead.
      if (k == last && !ends && m_saved_valid) {
        take_back();
        holds = saved_held;
        holds.taken_back = true;
      }
      continue;
    }
    // The join waits for the first period that yields output, since build_cross needs its index in
    // u.
    if (!joined) {
      if (!write_held(*prev, u, k, join, &first_left)) break;
      joined = true;
      wrote = true;
    }
    if (k == last && !ends) {
      holds = Held{true, k, s, own_mark, false};
      break;
    }
    // Marks are saved before writing, so this period can be withdrawn if the unit's last one
    // yields nothing.
    save();
    saved_held = Held{true, k, s, own_mark, false};
    // first_left, set by the join, is the segment the held period led into; it serves one analysis
    // period and is then disabled with limit -1.
    const Segment left = first_left.limit >= 0 ? first_left : from(u, own_mark);
    first_left.limit = -1;
    const Segment right = ending(u, k + 1);
    if (k == last) {  // ends the stretch: one synthesis period, then the fade out
      if (!write(s.first, left, right)) break;
    } else if (!write_periods(s, 0, left, right, from(u, k + 1), right)) {
      break;
    }
    wrote = true;
    left_mark = k + 1;
    if (k == last) left_mark = -1;
  }
  if (m_failed) {
    *failed = true;
    return false;
  }
  if (ends) {
    // A held period of the previous unit still goes out before the end.
    if (!joined && m_held.valid) wrote = write_held(*prev, u, last, join, &first_left);
    // The order matters: the fade needs the samples still in the block, and Clear then makes the
    // next unit fade in.
    fade_out_last();
    if (!m_out->EmitFinal()) *failed = true;
    Clear();
    return wrote;
  }
  // When no period of this unit yielded output, m_held stays as it was and the result is false, so
  // prev can still be joined to a later unit.
  if (joined) m_held = holds;
  return wrote || holds.valid;
}
