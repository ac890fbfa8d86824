// kvxtone: a tone for every text item (see tests/bench/bench_modules.h).
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "base/byteio.h"
#include "ecoute/waveout/wvo_options.h"
#include "tests/bench/bench_modules.h"

namespace {

constexpr int kMaxSignalSamples = 16000;  // samples of one SYC_SIG item

// The tone's samples over the shortest run of whole periods that spans a
// whole number of samples: the wave repeats after it, so a channel copies
// samples instead of computing a sine for each (thousands of tone channels
// measure the server, not the sine).
std::vector<int16_t> ToneCycle(int rate) {
  const int samples = rate / std::gcd(rate, kvx::test::kToneHz);
  std::vector<int16_t> cycle(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    cycle[static_cast<size_t>(i)] =
        static_cast<int16_t>(kvx::test::kToneAmplitude * std::sin(2 * std::numbers::pi * kvx::test::kToneHz * t));
  }
  return cycle;
}

struct ToneCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxtone/syc_tone";
  int rate = WVO_DEFAULT_RATE;
  std::vector<int16_t> cycle;
  size_t phase = 0;  // place in the cycle, so that the wave runs on
  bool stamp = false;  // -t: each tone begins with the time it was made

  bool Open(SycTask* task, int32_t*, int argc, char** argv) {
    WvoOptions options{WVO_DEFAULT_RATE, 1};
    if (!wvo_read_options(task, argc, argv, &options) || options.rate <= 0) return false;
    int index = 0;
    for (int c; (c = SycGetOpt(task->engine, argc, argv, &index)) != 0;) stamp = stamp || c == 't';
    rate = options.rate;
    cycle = ToneCycle(rate);
    return true;
  }

  void Step(SycTask* task) {
    SycItem item = SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    if (item.length != 0) SycKeep(task, &item);
    if (item.kind == SYC_TXT) {
      kvx::test::fault_on_crash_text(task, &item);
      PutTone(task, kvx::test::tone_samples(SycItemSize(item), rate));
    } else {
      kvx::test::pass_on(task, &item);
    }
    SycRelease(task, &item);
  }

  void PutTone(SycTask* task, int samples) {
    bool first = stamp;
    while (samples > 0) {
      const int n = samples < kMaxSignalSamples ? samples : kMaxSignalSamples;
      SycItem sig{SYC_SIG, static_cast<int16_t>(n * 2), 0};
      if (SycTake(task, &sig) < 0) return;
      auto* out = reinterpret_cast<int16_t*>(SycItemPayload(sig));
      for (int i = 0; i < n; ++i) {
        out[i] = cycle[phase];
        if (++phase == cycle.size()) phase = 0;
      }
      if (first && n >= 4) {
        const auto now = static_cast<uint64_t>(kvx::test::steady_microseconds());
        kvx::put_le32(out, static_cast<uint32_t>(now));
        kvx::put_le32(out + 2, static_cast<uint32_t>(now >> 32));
      }
      first = false;
      SycPut(task, &sig);
      samples -= n;
    }
  }
};

}  // namespace

SycModuleDesc kvxtone_module_desc() { return syc::ModuleRow<ToneCtx>("kvxtone"); }
