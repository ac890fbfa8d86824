/*
 * Both measures rest on quantile(), which sorts its own copy, so the caller's values keep their
 * order.
 */
#include "tools/festvox/robust_stats.h"

#include <algorithm>
#include <cmath>

namespace kvx::festvox {

double quantile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(at));
  // At p = 1 below is already the last index, so above must stay on it. Four values at p = 0.5
  // give at = 1.5, halfway between the second and the third.
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

double median_deviation(const std::vector<double>& values) {
  const double centre = median(values);
  std::vector<double> deviations;
  deviations.reserve(values.size());
  for (double v : values) deviations.push_back(std::fabs(v - centre));
  return median(std::move(deviations));
}

}  // namespace kvx::festvox
