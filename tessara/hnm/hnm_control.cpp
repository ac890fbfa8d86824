// The synthesis control record (see hnm_control.h).
#include "tessara/hnm/hnm_control.h"

#include <cstring>

namespace {

constexpr int kCurveCounts = 5;  // words 5 to 8
constexpr int kCurveValues = 10;  // first value word

// The curve's shape is one that eval knows, with rising abscissas.
bool curve_ok(const std::vector<uint16_t>& v, std::string* error) {
  const size_t n = v.size();
  // An absent or constant curve has no abscissas to check.
  if (n == 0 || n == 1) return true;
  if (n == 4) {
    // eval divides by v[2] - v[0], so equal abscissas would divide by zero. A line whose second
    // abscissa is the smaller is accepted.
    if (v[0] == v[2]) return *error = "line with equal abscissas", false;
    return true;
  }
  if (n % 3 != 0) return *error = "curve of " + std::to_string(n) + " values", false;
  const size_t k = n / 3;
  // The strict rise keeps the interval width h in eval above zero. With k = 1 there is nothing to
  // compare, and the two end tests in eval then cover every x.
  for (size_t j = 1; j < k; ++j)
    if (v[2 * k + j] <= v[2 * k + j - 1]) return *error = "abscissas do not rise", false;
  return true;
}

}  // namespace

// Words and curves are built in locals and moved into the members after the last check, which is
// what leaves the control untouched on failure.
bool HnmControl::parse(const uint8_t* payload, int bytes, std::string* error) {
  if (payload == nullptr || bytes < 2) return *error = "record without its word count", false;
  uint16_t w0 = 0;
  std::memcpy(&w0, payload, 2);
  // w0 does not count itself: w0 = 9 needs 2 * 10 = 20 bytes. Bytes beyond that are ignored.
  if (2 * (int64_t{w0} + 1) > bytes) return *error = std::to_string(w0) + " words announced, fewer given", false;
  std::vector<uint16_t> words(static_cast<size_t>(w0) + 1);
  std::memcpy(words.data(), payload, words.size() * 2);
  std::vector<uint16_t> curves[HNM_CURVES];
  // A record too short to hold word 8 has no curves; the empty locals then replace the curves of
  // an earlier record.
  if (w0 >= kCurveCounts + HNM_CURVES - 1) {
    size_t at = kCurveValues;
    for (int c = 0; c < HNM_CURVES; ++c) {
      const size_t n = words[static_cast<size_t>(kCurveCounts + c)];
      if (at + n > words.size()) return *error = "curve values beyond the word count", false;
      curves[c].assign(words.begin() + static_cast<std::ptrdiff_t>(at), words.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
      if (!curve_ok(curves[c], error)) return false;
    }
  }
  m_words = std::move(words);
  for (int c = 0; c < HNM_CURVES; ++c) m_curves[c] = std::move(curves[c]);
  return true;
}

int64_t HnmControl::eval(int curve, int64_t x) const {
  if (!has(curve)) return 0;
  const std::vector<uint16_t>& v = m_curves[curve - 1];
  const size_t n = v.size();
  if (n == 1) return 0;
  if (n == 4) {
    const int64_t x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3];
    // The line also extends beyond its two points, and the division truncates toward zero: through
    // (0, 256) and (3, 0), x = 1 gives 256 - 85 = 171.
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
  }
  const size_t k = n / 3;
  const uint16_t* y = v.data();
  const uint16_t* m = v.data() + k;
  const uint16_t* X = v.data() + 2 * k;
  if (x <= X[0]) return y[0];
  if (x >= X[k - 1]) return y[k - 1];
  // The end tests above leave k >= 2 here, and the search stops at j = k - 2 so that j + 1 is
  // still a valid index.
  size_t j = 0;
  while (j + 2 < k && x > X[j + 1]) ++j;
  const double h = static_cast<double>(X[j + 1]) - X[j];
  const double A = static_cast<double>(X[j + 1]) - static_cast<double>(x);
  const double B = static_cast<double>(x) - X[j];
  const double d0 = (static_cast<double>(m[j]) - 2048.0) / 33554432.0;
  const double d1 = (static_cast<double>(m[j + 1]) - 2048.0) / 33554432.0;
  // At either end of the interval the cubic terms vanish (A = h, B = 0 gives y[j]), so
  // neighbouring pieces meet at the ordinates.
  const double value = A * d0 * (A * A - h * h) / (6.0 * h) + B * d1 * (B * B - h * h) / (6.0 * h) +
                       (A * y[j] + B * y[j + 1]) / h;
  return static_cast<int64_t>(value);
}
