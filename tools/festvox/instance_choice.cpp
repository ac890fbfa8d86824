/*
 * Picks the instance that stands for a diphone. The cuttable instances are gathered, narrowed to
 * those not set aside when there are such, and compared by their summed squared distance from the
 * medians of four features; the smallest sum wins.
 */
#include "tools/festvox/instance_choice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tools/festvox/robust_stats.h"

namespace kvx::festvox {

namespace {

constexpr size_t kFeatures = 4;
// The smallest spread a feature is measured in: 1 ms, 1 ms, 1 Hz, 0.5 dB.
constexpr std::array<double, kFeatures> kMinSpread = {1.0, 1.0, 1.0, 0.5};

// A feature's value, NaN when the instance has none (no voiced period at
// the boundary).
double feature(const Instance& in, size_t f) {
  switch (f) {
    case 0: return in.left_ms;
    case 1: return in.right_ms;
    case 2: return in.f0 > 0 ? in.f0 : std::numeric_limits<double>::quiet_NaN();
    default: return in.energy_db;
  }
}

// The instances' squared distances from their medians in robust units.
std::vector<double> deviations(const std::vector<const Instance*>& set) {
  std::vector<double> out(set.size(), 0.0);
  for (size_t f = 0; f < kFeatures; ++f) {
    std::vector<double> values;
    for (const Instance* in : set)
      if (!std::isnan(feature(*in, f))) values.push_back(feature(*in, f));
    // No instance has this feature, so it has no median and adds nothing.
    if (values.empty()) continue;
    const double centre = median(values);
    // The floor also prevents a division by zero when the values agree. With a spread of 2 ms, a
    // duration 8 ms from the median adds 16.
    const double spread = std::max(median_deviation(values), kMinSpread[f]);
    for (size_t i = 0; i < set.size(); ++i) {
      const double x = feature(*set[i], f);
      // An instance without the feature gets no penalty for it.
      if (!std::isnan(x)) out[i] += (x - centre) * (x - centre) / (spread * spread);
    }
  }
  return out;
}

}  // namespace

Chosen choose_instance(const std::vector<Instance>& instances, ChoiceRule rule) {
  std::vector<const Instance*> kept;
  std::vector<const Instance*> cuttable;
  for (const Instance& in : instances) {
    if (!in.cuttable()) continue;
    cuttable.push_back(&in);
    if (in.rejected == 0) kept.push_back(&in);
  }
  Chosen chosen;
  if (cuttable.empty()) return chosen;
  // This rule ignores the set-aside bits and leaves flagged false.
  if (rule == ChoiceRule::First) {
    chosen.index = static_cast<int>(cuttable.front() - instances.data());
    return chosen;
  }
  chosen.flagged = kept.empty();
  const std::vector<const Instance*>& set = kept.empty() ? cuttable : kept;
  const std::vector<double> distance = deviations(set);
  size_t best = 0;
  // The strict comparison gives a tie to the earlier instance.
  for (size_t i = 1; i < set.size(); ++i)
    if (distance[i] < distance[best]) best = i;
  // The pointers lead into instances, so the difference is the index there, not in the narrowed
  // set.
  chosen.index = static_cast<int>(set[best] - instances.data());
  return chosen;
}

}  // namespace kvx::festvox
