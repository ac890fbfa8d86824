/*
 * Converts mono 16-bit audio between sample rates with soxr, and maps sample positions by the same
 * ratio.
 */
#include "tools/espvoice/resample.h"

#include <soxr.h>

#include <cmath>

namespace kvx::espvoice {

bool resample(const std::vector<int16_t>& in, int from_rate, int to_rate, std::vector<int16_t>* out,
              std::string* error) {
  // Rounded up to leave room for a last partial sample: 1000 samples from 22050 to 16000 Hz need
  // 726.
  out->assign(static_cast<size_t>(std::ceil(static_cast<double>(in.size()) * to_rate / from_rate)), 0);
  if (in.empty()) return true;
  soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  io.flags |= SOXR_NO_DITHER;  // the default dither makes every build of a voice differ
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  size_t done = 0;
  const soxr_error_t failure = soxr_oneshot(from_rate, to_rate, 1, in.data(), in.size(), nullptr, out->data(),
                                            out->size(), &done, &io, &quality, nullptr);
  if (failure != nullptr) {
    *error = std::string("resampling failed: ") + failure;
    return false;
  }
  // Drops the zeros beyond what soxr delivered.
  out->resize(done);
  return true;
}

int rescale_position(int position, int from_rate, int to_rate) {
  // The product is taken in double because position * 16000 would overflow a 32-bit int above
  // 134217 samples.
  return static_cast<int>(std::lround(static_cast<double>(position) * to_rate / from_rate));
}

}  // namespace kvx::espvoice
