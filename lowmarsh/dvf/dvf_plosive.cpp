// The plosive pass and the closure envelope (see dvf_contour.h).
#include <algorithm>
#include <cstring>

#include "lowmarsh/dvf/dvf_contour.h"

namespace {

// Shapes the phonemes that have a unit value with an envelope and brings their durations into line
// with it. dvf_plosives runs first and fills the unit values and burst lengths that dvf_envelope
// reads. The envelope's clock counts units, and its value tells how long a unit lasts in 1/11 ms,
// so 44 stands for 4 ms. Where the units cannot fit the duration, the duration changes and the
// pitch targets are corrected by the same amount, which keeps pitch and phonemes aligned.
constexpr uint16_t kOpen = 44;
constexpr int16_t kFarTime = 32000;
constexpr int kUnitsPerMs = 11;

// strchr also finds the terminating zero, hence the separate test for c.
bool is_plosive(uint8_t c) { return std::strchr("?Gbdkpt", c) != nullptr && c != 0; }

// Applies a correction of c ms to the targets at the end of a phoneme
// ending at end_ms.
void correct_targets(std::vector<DvfTarget>& targets, int64_t end_ms, int c) {
  // The last target is the terminator, so a list shorter than two has nothing to correct.
  if (c == 0 || targets.size() < 2) return;
  int64_t start = 0;
  size_t k = 0;
  for (; k + 1 < targets.size(); ++k) {
    const int64_t length = targets[k].length / kUnitsPerMs;
    if (start + length >= end_ms) break;
    start += length;
  }
  if (k + 1 >= targets.size()) k = targets.size() - 2;  // the phoneme ends in the last target
  auto add = [&](size_t j, int64_t units) {
    // The lower limit is 1 because length 0 marks the terminator.
    targets[j].length = static_cast<uint16_t>(std::clamp<int64_t>(targets[j].length + units, 1, 65535));
  };
  if (c > 0) {
    add(k, static_cast<int64_t>(c) * kUnitsPerMs);
    return;
  }
  const int64_t part = std::max<int64_t>(0, end_ms - start);
  // A cut stays within target k if its part before the phoneme's end is long enough; otherwise the
  // rest comes off the target before. With c = -30 and part = 10, k loses 110 units and k - 1
  // loses 220.
  if (part > -c || k == 0) {
    add(k, static_cast<int64_t>(c) * kUnitsPerMs);
    return;
  }
  add(k, -part * kUnitsPerMs);
  add(k - 1, (c + part) * kUnitsPerMs);
}

}  // namespace

size_t dvf_envelope_room(const DvfTiming& timing, const DvfContour& contour) {
  const size_t n = std::max<size_t>(timing.capacity, contour.phonemes.size());
  return 2 * std::max<size_t>(n, 1) + 1;
}

int16_t dvf_contour_class_at(const DvfContour& contour, int position) {
  if (position < 1 || static_cast<size_t>(position) > contour.unit_ids.size()) return 0;
  return contour.unit_ids[static_cast<size_t>(position) - 1];
}

uint8_t dvf_burst_at(const DvfTiming& timing, int position) {
  if (position < 1 || static_cast<size_t>(position) > timing.bursts.size()) return 0;
  return timing.bursts[static_cast<size_t>(position) - 1];
}

int dvf_plosives(DvfTiming& timing, DvfContour& contour, const DvfUnitTables& units) {
  const int n = static_cast<int>(contour.phonemes.size());
  timing.unit_values.assign(static_cast<size_t>(std::max<int>(n, timing.capacity)), 0);
  timing.bursts.assign(timing.unit_values.size(), 0);
  contour.unit_ids.assign(static_cast<size_t>(n) + 1, 0);
  if (n == 0) return 1;
  std::vector<uint8_t> last_byte(static_cast<size_t>(n) + 1, 0);
  const bool complete = dvf_base_units(units, contour.phonemes.data(), n, 1, n + 1, timing.unit_values.data(),
                                       contour.unit_ids.data(), last_byte.data());
  // Other phonemes keep burst 0, which makes dvf_envelope use equal opening and closing parts for
  // them.
  for (int i = 0; i < n; ++i) timing.bursts[static_cast<size_t>(i)] = is_plosive(contour.phonemes[i]) ? last_byte[i] : 0;
  return complete ? 1 : 0;
}

void dvf_envelope(DvfTiming& timing, DvfContour& contour) {
  const int n = static_cast<int>(contour.phonemes.size());
  // The envelope's room follows the sentence's capacity, not its length:
  // only a sentence that fills most of its positions runs out of it.
  const size_t room = dvf_envelope_room(timing, contour);
  contour.envelope.assign(1, DvfEnvelopeEntry{0, kOpen});
  int64_t a = 1;
  int64_t start = 0;
  for (int i = 0; i < n; ++i) {
    const int e = timing.unit_values[static_cast<size_t>(i)];
    int d = contour.durations[static_cast<size_t>(i)];
    if (e != 0) {
      const int b = timing.bursts[static_cast<size_t>(i)];
      if (d == 0) d = 1;
      const int f = std::clamp((e - b) / 4, 1, 5000);
      const int g = b != 0 ? b : f;
      // The middle part takes the units left over. With e = 20 and b = 4, f and g are 4 and h is
      // 12.
      const int h = f + g < e ? e - f - g : 0;
      const int l = (f + g) * 44;
      // The outer units take 4 ms each and the middle ones share the rest. With the values above
      // and d = 60, l is 352 and o is (660 - 352) / 12 = 25.
      int o = h > 0 && l < 11 * d ? (11 * d - l) / h : 0;
      int c = 0;
      if (o == 0) {
        o = 1;
        // Too short for that, so the duration gives way: at d = 30 the middle runs at 1 and c is
        // 369 / 11 - 30 = 3. With h = 0 nothing can stretch, and c may be negative.
        c = (h + l + 5) / 11 - d;
      }
      // Leaves a place for the closing entry added after the loop.
      if (contour.envelope.size() + 3 < room) {
        auto entry = [](int64_t t, int v) {
          return DvfEnvelopeEntry{static_cast<int16_t>(std::min<int64_t>(t, kFarTime)), static_cast<uint16_t>(v)};
        };
        contour.envelope.push_back(entry(a, kOpen));
        contour.envelope.push_back(entry(a + f, o));
        contour.envelope.push_back(entry(a + f + h, kOpen));
        a += f + g + h;
      } else {
        if (contour.envelope.size() + 1 < room) {
          contour.envelope.push_back({kFarTime, kOpen});
          a = kFarTime;
        }
        // Without its own entries the phoneme runs open throughout, at 4 ms per unit.
        c = 4 * e - d;
      }
      // Needs the old d: the targets still reflect it here, while start already counts the
      // corrected durations before this phoneme.
      correct_targets(contour.targets, start + d, c);
      d += c;
      contour.durations[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(d, -32768, 32767));
    }
    start += std::max(d, 0);
  }
  contour.envelope.push_back({static_cast<int16_t>(std::min<int64_t>(a + 1, kFarTime)), kOpen});
}
