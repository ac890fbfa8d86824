// Per-period factors of one phoneme (see rgl_scale.h).
#include "zezizo1/rgl/rgl_scale.h"

#include <algorithm>

#include "zezizo1/rgl/qfixed.h"

namespace {

using kvx::q::kQ11One;

constexpr int64_t kFreqOne = int64_t{1} << 28;
// A period still belongs to a segment when it ends at most this many
// samples past the segment's end.
constexpr int kSlack = 3;

// The periods of a phoneme in time order: the left unit's from its middle
// mark, then the right unit's up to its middle mark.
class PhonemePeriods {
 public:
  PhonemePeriods(RglUnit* left, RglUnit* right)
      : m_left(left), m_right(right), m_leftCount(std::max(0, left->count - 1 - left->middle)),
        m_total(m_leftCount + std::max(0, right->middle)) {}

  int size() const { return m_total; }
  RglUnit* unit(int p) const { return p < m_leftCount ? m_left : m_right; }
  int index(int p) const { return p < m_leftCount ? m_left->middle + p : p - m_leftCount; }
  int32_t length(int p) const {
    const RglUnit* u = unit(p);
    const int i = index(p);
    return u->marks[i + 1] - u->marks[i];
  }
  bool voiced(int p) const { return unit(p)->voiced[index(p)] != 0; }
  void set(int p, int16_t duration, int16_t pitch) const {
    unit(p)->duration[index(p)] = duration;
    unit(p)->pitch[index(p)] = pitch;
  }
  void set_duration(int p, int16_t duration) const { unit(p)->duration[index(p)] = duration; }
  // The unit time the phoneme covers.
  int64_t span() const {
    return int64_t{m_right->marks[m_right->middle]} - m_right->marks[0] + m_left->marks[m_left->count - 1] -
           m_left->marks[m_left->middle];
  }

 private:
  RglUnit* m_left;
  RglUnit* m_right;
  int m_leftCount;
  int m_total;
};

// Q11 ratio of the unit's period a to the target period at that place,
// taken as unsigned 32 bits as the frequency always is.
int16_t pitch_factor(int64_t frequency, int32_t a) {
  const uint64_t f = static_cast<uint32_t>(frequency);
  return kvx::q::sat16(static_cast<int64_t>((f * static_cast<uint32_t>(a)) >> 17));
}

}  // namespace

int64_t freq_interp(int32_t h, int32_t span, int32_t l, int32_t position) {
  const int64_t start = kFreqOne / h;
  if (span == 0) return start;
  return start + int64_t{position} * ((kFreqOne / l - start) / span);
}

void rgl_unit_scale(RglPhoneme* ph, RglUnit* left, RglUnit* right) {
  const PhonemePeriods periods(left, right);
  if (ph->points < 1) {
    for (int p = 0; p < periods.size(); ++p) periods.set(p, kQ11One, kQ11One);
    return;
  }
  if (periods.size() == 0) return;

  int64_t total = 0;
  for (int s = 0; s + 1 < ph->points; ++s) total += ph->duration[s];
  const int64_t span = periods.span();
  const int16_t f = span == 0 ? kQ11One : kvx::q::sat16(std::max<int64_t>(1, (total << 11) / span));
  for (int p = 0; p < periods.size(); ++p) periods.set_duration(p, f);

  const int last_segment = ph->points - 2;
  const int last_period = periods.size() - 1;
  const bool last_is_right = right->middle > 0;
  int p = 0;
  int64_t a_sum = 0;
  for (int s = 0; s <= last_segment && p < periods.size(); ++s) {
    const int64_t e = (int64_t{ph->duration[s]} << 11) / f;
    if (ph->target[s] == 0) ph->target[s] = ph->target[s + 1];
    if (ph->target[s + 1] == 0) ph->target[s + 1] = ph->target[s];
    const int32_t h = ph->target[s];
    const int32_t l = ph->target[s + 1];
    for (;;) {
      const int32_t a = periods.length(p);
      a_sum += a;
      if (a_sum <= e + kSlack) {
        int16_t pitch = kQ11One;
        if (h > 0 && l > 0 && periods.voiced(p)) {
          const bool end_of_phoneme = s == last_segment && p == last_period && last_is_right;
          const int64_t at = end_of_phoneme ? e - a : a_sum;
          pitch = pitch_factor(freq_interp(h, kvx::q::sat32(e), l, kvx::q::sat32(at)), a);
        }
        periods.set(p, f, pitch);
        ++p;
        if (a_sum <= e && p < periods.size()) continue;
      }
      a_sum -= e + a;
      break;
    }
  }
}
