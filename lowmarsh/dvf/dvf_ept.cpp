// The annotated phoneme string (see dvf_ept.h).
#include "lowmarsh/dvf/dvf_ept.h"

#include <algorithm>

// Holds the phonemes of a sentence with their durations and annotations, and edits them by
// position. A position carries symbols or points, not both: adding one kind drops the other and
// sets the kind, which tells format and the intonation pass which list to read. Edits by index do
// nothing when the index is out of range, while at() makes no such check. Durations have to be set
// before a point is placed relative to a phoneme's end. Capacity is a rounded count, so a request
// for 9 gives 16.
void EptString::reserve(int n) {
  m_capacity = std::max(8, (n + 7) / 8 * 8);
  m_positions.reserve(static_cast<size_t>(m_capacity));
}

void EptString::ensure(int n) {
  if (n > m_capacity) reserve(n);
}

void EptString::append(EptPosition position) {
  ensure(length() + 1);
  m_positions.push_back(std::move(position));
}

void EptString::set_string(const uint8_t* text, int n) {
  m_positions.clear();
  ensure(n);
  for (int i = 0; i < n; ++i) {
    EptPosition p;
    p.phoneme = text[i];
    m_positions.push_back(std::move(p));
  }
}

// Reads length() entries, so the array must hold at least that many.
void EptString::set_durations(const int16_t* durations) {
  for (size_t i = 0; i < m_positions.size(); ++i) m_positions[i].duration = durations[i];
}

void EptString::get_durations(int16_t* durations) const {
  for (size_t i = 0; i < m_positions.size(); ++i) durations[i] = m_positions[i].duration;
}

void EptString::add_symbol(int i, uint8_t c) {
  if (i < 0 || i >= length()) return;
  EptPosition& p = at(i);
  if (p.kind == EPT_POINTS) p.points.clear();
  p.kind = EPT_SYMBOLS;
  p.symbols.push_back(static_cast<char>(c));
}

void EptString::add_point(int i, bool relative, int time, int value) {
  if (i < 0 || i >= length()) return;
  EptPosition& p = at(i);
  if (p.kind == EPT_SYMBOLS) p.symbols.clear();
  p.kind = EPT_POINTS;
  if (relative) time += p.duration;
  // Clamped while still int, so a large time sticks at the limit instead of wrapping in 16 bits.
  const DvfPoint point{static_cast<int16_t>(std::clamp(value, -32768, 32767)),
                       static_cast<int16_t>(std::clamp(time, -32768, 32767))};
  // A point with an equal time lands after those already there: with times 0 and 50, a new 50
  // becomes the third.
  auto later = std::upper_bound(p.points.begin(), p.points.end(), point.time,
                                [](int16_t t, const DvfPoint& x) { return t < x.time; });
  p.points.insert(later, point);
}

void EptString::shift_point(int i, int k, int delta) {
  if (i < 0 || i >= length()) return;
  EptPosition& p = at(i);
  if (k < 0 || k >= static_cast<int>(p.points.size())) return;
  // Only the value changes, so the order by time holds.
  p.points[static_cast<size_t>(k)].value =
      static_cast<int16_t>(std::clamp(p.points[static_cast<size_t>(k)].value + delta, -32768, 32767));
}

void EptString::set_ends(int value) {
  clear_annotations();
  if (m_positions.empty()) return;
  add_point(0, false, 0, value);
  add_point(length() - 1, true, 0, value);
}

void EptString::clear_annotation(int i) {
  if (i < 0 || i >= length()) return;
  EptPosition& p = at(i);
  p.kind = EPT_NONE;
  p.symbols.clear();
  p.points.clear();
}

void EptString::clear_annotations() {
  for (int i = 0; i < length(); ++i) clear_annotation(i);
}

void EptString::clear() { m_positions.clear(); }

std::string EptString::format() const {
  if (m_positions.empty()) return "Null EPT";
  std::string out;
  for (const EptPosition& p : m_positions) {
    out.push_back(static_cast<char>(p.phoneme));
    // Without a duration the annotation is left out too. An 'a' of 80 ms with value 100 at time 0
    // gives "a[80(0,100)]".
    if (p.duration == 0) continue;
    out += "[" + std::to_string(p.duration);
    if (p.kind == EPT_SYMBOLS) out += " i" + p.symbols;
    if (p.kind == EPT_POINTS)
      for (const DvfPoint& q : p.points) out += "(" + std::to_string(q.time) + "," + std::to_string(q.value) + ")";
    out += "]";
  }
  return out;
}
