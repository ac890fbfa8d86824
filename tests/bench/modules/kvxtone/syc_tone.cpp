// kvxtone: a tone for every text item (see tests/bench/bench_modules.h).
#include <cmath>
#include <numbers>

#include "ecoute/waveout/wvo_options.h"
#include "tests/bench/bench_modules.h"

namespace {

constexpr int kMaxSignalSamples = 16000;  // samples of one SYC_SIG item

struct ToneCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxtone/syc_tone";
  int rate = WVO_DEFAULT_RATE;
  int64_t phase = 0;  // samples written so far, so that the wave runs on

  bool Open(SycTask* task, int32_t*, int argc, char** argv) {
    WvoOptions options{WVO_DEFAULT_RATE, 1};
    if (!wvo_read_options(task, argc, argv, &options)) return false;
    rate = options.rate;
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
    while (samples > 0) {
      const int n = samples < kMaxSignalSamples ? samples : kMaxSignalSamples;
      SycItem sig{SYC_SIG, static_cast<int16_t>(n * 2), 0};
      if (SycTake(task, &sig) < 0) return;
      auto* out = reinterpret_cast<int16_t*>(SycItemPayload(sig));
      for (int i = 0; i < n; ++i, ++phase) {
        const double t = static_cast<double>(phase) / rate;
        out[i] = static_cast<int16_t>(kvx::test::kToneAmplitude * std::sin(2 * std::numbers::pi * kvx::test::kToneHz * t));
      }
      SycPut(task, &sig);
      samples -= n;
    }
  }
};

}  // namespace

SycModuleDesc kvxtone_module_desc() { return syc::ModuleRow<ToneCtx>("kvxtone"); }
