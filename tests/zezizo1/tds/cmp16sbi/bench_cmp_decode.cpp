// Figures of the frame decoder (run by hand, not by CTest):
//   zezizo1_cmp_bench [frames]
// Decodes a unit-sized run of frames of the standard tables (tones, coded
// regions, noise-filled regions) again and again, and prints the frames
// decoded per second, the real-time factor at 16 kHz, and the share of the
// inverse transform in the time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/zezizo1/tds/cmp16sbi/codec_fixture.h"
#include "zezizo1/tds/cmp16sbi/cmp_imlt.h"

namespace {

using namespace kvx::voicekit;
using Clock = std::chrono::steady_clock;

constexpr int kUnitFrames = 40;  // about 0.64 s of speech at 16 kHz

// A mix of what speech frames hold: a tone region, coded regions, noise.
std::vector<CodecFrame> speech_like_frames(const CodecTables& t) {
  std::mt19937 rng(5);
  std::vector<CodecFrame> frames;
  for (int i = 0; i < kUnitFrames; ++i) {
    std::vector<int> levels(16);
    for (int r = 0; r < 16; ++r) levels[static_cast<size_t>(r)] = 18 - r / 2 + static_cast<int>(rng() % 3);
    CodecFrame f = plain_frame(t, kCodecNoise, levels);
    f.regions[0].category = kCodecFine;
    f.regions[0].vectors = {{{3, 1}, {false, true}}, {{2, 0}, {}}, {{0, 1}, {}}};
    f.regions[1].category = kCodecMedium;
    f.regions[1].vectors = {{{2, 1, 0, 1}, {}}, {{1, 1, 1, 0}, {true}}};
    f.regions[2].category = kCodecCoarse;
    f.regions[2].vectors = {{{1, 0, 1, 0}, {}}};
    f.regions[3].category = kCodecNoisy4;
    f.regions[4].category = kCodecNoisy8;
    f.regions[4].vectors = {{{1, 0, 0, 0, 0, 0, 0, 1}, {}}};
    frames.push_back(f);
  }
  return frames;
}

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

}  // namespace

int main(int argc, char** argv) {
  const long total = argc > 1 ? std::atol(argv[1]) : 400000;
  const CodecTables t = standard_codec_tables();
  cmp_test::CodecFixture f(t, speech_like_frames(t));
  auto d = f.open();
  if (d == nullptr) {
    std::fprintf(stderr, "codec did not open:\n%s", f.messages().c_str());
    return 1;
  }
  const auto* frames = reinterpret_cast<const uint8_t*>(f.signal().data());
  std::vector<int16_t> out(static_cast<size_t>(kUnitFrames) * CMP_FRAME_SAMPLES);
  long decoded = 0;
  long checksum = 0;
  const Clock::time_point start = Clock::now();
  while (decoded < total) {
    decoded += cmp_decode(d.get(), frames, f.signal().size(), out.data(), kUnitFrames, static_cast<int>(out.size()), 0) /
               CMP_FRAME_SAMPLES;
    checksum += out[100];
  }
  const double whole = seconds(start);

  // The inverse transform alone, on the coefficients of the last frame.
  std::vector<int16_t> overlap(CMP_FRAME_SAMPLES / 2);
  const Clock::time_point imlt_start = Clock::now();
  for (long i = 0; i < total; ++i) {
    cmp_imlt(d->coefficient.data(), overlap.data(), out.data());
    checksum += out[7];
  }
  const double imlt = seconds(imlt_start);

  const double per_second = static_cast<double>(decoded) / whole;
  std::printf("frames decoded      %ld in %.3f s (checksum %ld)\n", decoded, whole, checksum);
  std::printf("frames per second   %.0f\n", per_second);
  std::printf("real-time factor    %.1f x real time at 16 kHz (%.4f of a core per channel)\n",
              per_second * CMP_FRAME_SAMPLES / 16000.0, 16000.0 / (per_second * CMP_FRAME_SAMPLES));
  std::printf("inverse transform   %.0f %% of the time (%.2f us a frame; bits, Huffman and coefficients %.2f us)\n",
              100.0 * imlt / whole, 1e6 * imlt / static_cast<double>(total),
              1e6 * (whole - imlt) / static_cast<double>(decoded));
  return 0;
}
