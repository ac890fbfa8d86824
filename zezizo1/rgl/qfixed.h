// Fixed-point helpers of the diphone back end.
//
// The regulator and the signal module compute in integers only: duration
// and pitch factors in Q11 (2048 = 1.0), window values and samples in Q15,
// frequencies as 2^28 / period. Every rounding is spelled out here so that
// the results are the same bits on every build: a product "scaled by 2048"
// is divided with truncation toward zero, a product "shifted by 11" is an
// arithmetic shift (it rounds toward minus infinity), and every narrowing to
// 16 bits either saturates or wraps explicitly.
#pragma once

#include <cstdint>
#include <limits>

namespace kvx::q {

inline constexpr int32_t kQ11One = 2048;
inline constexpr int32_t kQ14One = 16384;
inline constexpr int32_t kQ15Max = 32767;

// Every factor the regulator stores lies within 0.1 .. 5.0.
inline constexpr int32_t kFactorMin = 204;
inline constexpr int32_t kFactorMax = 10240;

// A factor held within kFactorMin .. kFactorMax.
constexpr int32_t clamp_factor(int64_t v) {
  return v > kFactorMax ? kFactorMax : v < kFactorMin ? kFactorMin : static_cast<int32_t>(v);
}
constexpr bool factor_in_range(int64_t v) { return v >= kFactorMin && v <= kFactorMax; }

// Truncating division (C++ semantics) that answers `fallback` for a zero
// divisor.
constexpr int64_t div_or(int64_t a, int64_t b, int64_t fallback) { return b == 0 ? fallback : a / b; }

// (a * b) / 2048 with truncation toward zero, the product in 64 bits.
constexpr int64_t mul_q11(int64_t a, int64_t b) { return (a * b) / kQ11One; }
// (a * b) >> 11, the product in 64 bits, rounding toward minus infinity.
constexpr int64_t mul_q11_shift(int64_t a, int64_t b) { return (a * b) >> 11; }
// (a * b) >> 14 and (a * b) >> 15, the same way.
constexpr int64_t mul_q14_shift(int64_t a, int64_t b) { return (a * b) >> 14; }
constexpr int64_t mul_q15_shift(int64_t a, int64_t b) { return (a * b) >> 15; }

// Narrowing to 16 bits.
constexpr int16_t sat16(int64_t v) {
  return v > std::numeric_limits<int16_t>::max()   ? std::numeric_limits<int16_t>::max()
         : v < std::numeric_limits<int16_t>::min() ? std::numeric_limits<int16_t>::min()
                                                    : static_cast<int16_t>(v);
}
// The same for a 32-bit value: loops over it run several samples at a time.
constexpr int16_t sat16_32(int32_t v) {
  return static_cast<int16_t>(v > std::numeric_limits<int16_t>::max()   ? std::numeric_limits<int16_t>::max()
                              : v < std::numeric_limits<int16_t>::min() ? std::numeric_limits<int16_t>::min()
                                                                        : v);
}
// (a + b) >> 1 without a 33-bit sum: the same bits as the sum taken in 64
// bits, for two Q15 products.
constexpr int32_t half_sum(int32_t a, int32_t b) { return (a >> 1) + (b >> 1) + (a & b & 1); }
constexpr int16_t wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Narrowing to 32 bits with saturation.
constexpr int32_t sat32(int64_t v) {
  return v > std::numeric_limits<int32_t>::max()   ? std::numeric_limits<int32_t>::max()
         : v < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                    : static_cast<int32_t>(v);
}

}  // namespace kvx::q
