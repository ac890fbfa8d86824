// Order statistics of a sample of values: percentiles, the median and the
// median absolute deviation, the robust centre and spread the corpus
// cutter measures instances against.
#pragma once

#include <vector>

namespace kvx::festvox {

// The p-th quantile (0 <= p <= 1) by linear interpolation between the
// sorted values; 0 for no value.
double quantile(std::vector<double> values, double p);

inline double median(std::vector<double> values) { return quantile(std::move(values), 0.5); }

// The median of |x - median|; 0 for no value.
double median_deviation(const std::vector<double>& values);

}  // namespace kvx::festvox
