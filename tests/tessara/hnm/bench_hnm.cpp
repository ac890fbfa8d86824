// Figures of the harmonic-plus-noise synthesis (run by hand, not by CTest):
//
//   tessara_hnm_bench [seconds of audio]
//
// Prints the real-time factor per core (CPU seconds of this thread per
// second of audio) of PCM synthesis at 8 and 16 kHz with low-F0 frames
// (up to 100 harmonics) and of coded output (packets written for each
// phoneme, and a receiver decoding them), and, for a run of the default
// 20 s, checks the hashes of the samples (status 1 when they changed).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tessara/hnm/hnm_packet.h"
#include "tessara/hnm/hnm_synth.h"
#include "tessara/hnm/hnm_tab.h"
#include "tests/tessara/hnm/hnm_fixtures.h"

namespace {

constexpr int kFrameMs = 10;
constexpr double kDefaultSeconds = 20.0;
// Hashes of the samples of a default run; they must not change between
// builds.
constexpr uint64_t kHashPcm8 = 0x58bdea6f73549cd2ull;
constexpr uint64_t kHashPcm16 = 0x1ec3119d1946e526ull;
constexpr uint64_t kHashReceiver = 0x730c2a57a8fa35feull;
constexpr int kPhonemeFrames = 8;

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

uint64_t fnv1a(uint64_t h, const std::vector<int16_t>& s) {
  for (int16_t v : s) {
    for (int b = 0; b < 2; ++b) {
      h ^= (static_cast<uint16_t>(v) >> (8 * b)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  return h;
}

// Frames of one phoneme: a low F0 gliding a little, noise, a resonance
// that moves from frame to frame.
std::vector<uint16_t> phoneme_frames(int coefs, int phoneme) {
  std::vector<uint16_t> frames;
  for (int f = 0; f < kPhonemeFrames; ++f) {
    std::vector<uint16_t> frame = hnm_test::voiced_frame(coefs, 45 + (phoneme + f) % 8, 900, 120);
    frame[HNM_HARMONIC_LSF + 4] = static_cast<uint16_t>(frame[HNM_HARMONIC_LSF + 4] + 200 * (f % 4));
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  return frames;
}

struct Figure {
  double rtf;
  uint64_t hash;
};

Figure pcm(int rate, double seconds) {
  HnmSynthState state;
  state.reset(rate);
  const int samples = kPhonemeFrames * kFrameMs * rate / 1000;
  const int phonemes = static_cast<int>(seconds * 1000 / (kPhonemeFrames * kFrameMs));
  std::vector<std::vector<uint16_t>> frames;
  for (int p = 0; p < 16; ++p) frames.push_back(phoneme_frames(state.coefs, p));
  std::vector<int16_t> out(static_cast<size_t>(samples));
  uint64_t hash = 1469598103934665603ull;
  const double start = thread_seconds();
  for (int p = 0; p < phonemes; ++p) {
    hnm_synth_segment(out.data(), -1, -1, 100, 100, samples, nullptr, &state, frames[static_cast<size_t>(p % 16)].data(),
                      kPhonemeFrames, kPhonemeFrames / 2);
    hash = fnv1a(hash, out);
  }
  return {(thread_seconds() - start) / (static_cast<double>(phonemes) * samples / rate), hash};
}

// Coded output: each phoneme's frames coded, cut into its two packets, and
// decoded again by a receiver.
Figure coded(double seconds, double* pack_rtf) {
  const int rate = 16000;
  const std::vector<uint8_t> table = hnm_test::make_table(2, rate, 8, 6, 0);
  HnmBlock block;
  HnmTable(table.data(), static_cast<int64_t>(table.size())).block(1, &block);
  const int coefs = hnm_coefs_for_rate(rate);
  std::vector<std::vector<uint8_t>> halves;
  std::vector<int64_t> bits;
  for (int p = 0; p < 16; ++p) {
    const std::vector<uint16_t> frames = phoneme_frames(coefs, p);
    HnmBitWriter w;
    for (int f = 0; f < kPhonemeFrames / 2; ++f) {
      std::vector<uint16_t> frame(frames.begin() + f * coefs, frames.begin() + (f + 1) * coefs);
      for (uint16_t& v : frame) v = static_cast<uint16_t>(v & 0xff);
      hnm_encode_frame(block, true, frame.data(), &w);
    }
    bits.push_back(w.bits());
    halves.push_back(w.take());
  }
  const int samples = kPhonemeFrames * kFrameMs * rate / 1000;
  const int phonemes = static_cast<int>(seconds * 1000 / (kPhonemeFrames * kFrameMs));
  std::vector<std::vector<uint8_t>> packets;
  double start = thread_seconds();
  for (int p = 0; p < phonemes; ++p) {
    const size_t a = static_cast<size_t>(p % 16), b = static_cast<size_t>((p + 1) % 16);
    const HnmHalf previous{1, 1, kPhonemeFrames / 2, halves[a].data(), bits[a]};
    const HnmHalf current{1, 1, kPhonemeFrames / 2, halves[b].data(), bits[b]};
    for (auto& packet : hnm_make_packets(previous, current, true, samples, rate, 60, 55)) packets.push_back(std::move(packet));
  }
  const double audio = static_cast<double>(phonemes) * samples / rate;
  *pack_rtf = (thread_seconds() - start) / audio;
  HnmSynthState state;
  state.reset(rate);
  uint64_t hash = 1469598103934665603ull;
  std::vector<int16_t> out;
  start = thread_seconds();
  for (const auto& packet : packets) {
    hnm_decode_packet(packet.data(), static_cast<int>(packet.size()), table.data(), static_cast<int>(table.size()),
                      &state, &out);
    hash = fnv1a(hash, out);
  }
  return {(thread_seconds() - start) / audio, hash};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: tessara_hnm_bench [seconds of audio]\n");
    return 2;
  }
  const Figure pcm8 = pcm(8000, seconds);
  const Figure pcm16 = pcm(16000, seconds);
  double pack = 0;
  const Figure receiver = coded(seconds, &pack);
  std::printf("hnm real-time factor per core (CPU s per s of audio, %.0f s of audio each):\n", seconds);
  std::printf("  PCM  8000 Hz, F0 45-52 Hz (87-100 harmonics): %.4f  hash %016llx\n", pcm8.rtf,
              static_cast<unsigned long long>(pcm8.hash));
  std::printf("  PCM 16000 Hz, F0 45-52 Hz (87-100 harmonics): %.4f  hash %016llx\n", pcm16.rtf,
              static_cast<unsigned long long>(pcm16.hash));
  std::printf("  coded output, packets written:                %.6f\n", pack);
  std::printf("  coded output, packets decoded by a receiver:  %.4f  hash %016llx\n", receiver.rtf,
              static_cast<unsigned long long>(receiver.hash));
  if (seconds != kDefaultSeconds) return 0;
  const bool same = pcm8.hash == kHashPcm8 && pcm16.hash == kHashPcm16 && receiver.hash == kHashReceiver;
  std::printf("output hashes: %s\n", same ? "as expected" : "CHANGED");
  return same ? 0 : 1;
}
