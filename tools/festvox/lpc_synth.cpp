/*
 * Runs the residual through a recursive filter in one pass, moving to the next frame's
 * coefficients as its mark is reached; the track needs a frame for each mark reached.
 */
#include "tools/festvox/lpc_synth.h"

#include <cstddef>

namespace kvx::festvox {

std::vector<double> lpc_resynthesize(const Diphone& diphone) {
  const std::vector<int16_t>& e = diphone.residual.samples;
  const LpcTrack& track = diphone.track;
  const size_t order = static_cast<size_t>(track.order);
  std::vector<double> y(e.size());
  size_t frame = 0;
  for (size_t n = 0; n < e.size(); ++n) {
    while (frame + 1 < diphone.marks.size() && n >= static_cast<size_t>(diphone.marks[frame + 1])) ++frame;
    const float* a = track.frame(static_cast<int>(frame));
    double sum = e[n];
    // The bound k <= n treats output before the start as zero, so y[0] equals e[0].
    for (size_t k = 1; k <= order && k <= n; ++k) sum += static_cast<double>(a[k - 1]) * y[n - k];
    y[n] = sum;
  }
  return y;
}

}  // namespace kvx::festvox
