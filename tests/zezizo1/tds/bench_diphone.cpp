// Figures of the diphone back end (run by hand, not by CTest):
//
//   zezizo1_diphone_bench [seconds]
//
// appr, rgl and tds run in one engine instance on the synthetic voice over
// a plain phoneme file of at least `seconds` (default 60) of speech, once
// with neutral prosody (the voice's own 100 Hz and unit lengths) and once
// with strong prosody (70..250 Hz glides, durations from half to twice);
// the speech goes to a null line through a module that hashes it. Printed
// per run: the seconds of audio, start-up with voice loading (apart), the
// CPU time of the item loop and its split between the modules and the
// framework, the speed per core (seconds of audio per CPU second; the
// real-time factor is its inverse), the allocations per second of speech,
// and an FNV-1a hash of the samples, so that two builds compare bit for bit.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "global/appl/sycentry.h"
#include "global/modules/modules.h"
#include "tests/bench/temp_dir.h"
#include "tools/voicekit/synth.h"
#include "zezizo1/app/syc_app.h"
#include "zezizo1/rgl/syc_rgl.h"
#include "zezizo1/tds/syc_tds.h"

// Every allocation of the process is counted while g_counting is set.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace
extern "C" void* malloc(size_t n) {
  if (g_counting) ++g_allocations;
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
  if (g_counting) ++g_allocations;
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
  if (g_counting) ++g_allocations;
  return __libc_realloc(p, n);
}

namespace {

double cpu_now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double thread_cpu() { return cpu_now(CLOCK_THREAD_CPUTIME_ID); }

// ---------------------------------------------------------------------------
// The modules' exec entries, timed without the entries they call in turn.

enum Module { kAppr, kRgl, kTds, kHash, kModules };
const char* const kNames[kModules] = {"appr", "rgl", "tds", "hash"};
SycModuleDesc g_rows[kModules];
double g_cpu[kModules];

struct Frame {
  double start;
  double children;
};
std::vector<Frame> g_stack;

template <int M>
int timed_exec(SycTask* task) {
  g_stack.push_back({thread_cpu(), 0});
  const int result = g_rows[M].exec(task);
  const Frame f = g_stack.back();
  g_stack.pop_back();
  const double elapsed = thread_cpu() - f.start;
  g_cpu[M] += elapsed - f.children;
  if (!g_stack.empty()) g_stack.back().children += elapsed;
  return result;
}

// The last task: hashes the samples and counts them; everything goes on to
// the null line.
struct HashCtx {
  static constexpr const char* kSource = "tests/zezizo1/tds/bench_diphone";
  static inline uint64_t hash = 1469598103934665603ull;
  static inline int64_t samples = 0;
  static inline int32_t rate = 0;

  bool Open(SycTask*, int32_t*, int, char**) { return true; }
  void Step(SycTask* task) {
    SycItem item = SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    if (item.kind == SYC_FIN) {
      SycPutFin(task, SycItemValue(item));
      return;
    }
    if (item.length != 0) SycKeep(task, &item);
    if (item.kind == SYC_C_SIG && SycItemSize(item) >= 4) rate = *reinterpret_cast<const int32_t*>(SycItemPayload(item));
    if (item.kind == SYC_SIG) {
      const uint8_t* p = SycItemPayload(item);
      for (int i = 0; i < SycItemSize(item); ++i) hash = (hash ^ p[i]) * 1099511628211ull;
      samples += SycItemSize(item) / 2;
    }
    SycPut(task, &item);
  }
};

const SycModuleDesc* registry() {
  static SycModuleDesc rows[kModules + 1];
  g_rows[kAppr] = appr_module_desc();
  g_rows[kRgl] = rgl_module_desc();
  g_rows[kTds] = tds_module_desc();
  g_rows[kHash] = syc::ModuleRow<HashCtx>("hash");
  SycExecFn timed[kModules] = {timed_exec<kAppr>, timed_exec<kRgl>, timed_exec<kTds>, timed_exec<kHash>};
  for (int m = 0; m < kModules; ++m) {
    rows[m] = g_rows[m];
    rows[m].exec = timed[m];
  }
  rows[kModules] = syc_null_module();
  return rows;
}

// ---------------------------------------------------------------------------
// Phoneme files.

struct Lcg {
  uint32_t state = 22;
  int next(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
  }
};

const char* const kPhones[] = {"a", "m", "i", "s", "u", "m", "a", "s", "i", "u"};

// Sentences of 20 phonemes and a pause until `seconds` of speech (pauses
// not counted).
std::string phoneme_file(bool strong, double seconds) {
  Lcg rng;
  std::string lines;
  double total = 0;
  while (total < seconds) {
    for (int k = 0; k < 20; ++k) {
      const char* ph = kPhones[rng.next(10)];
      if (!strong) {
        lines += "SYC_PHO " + std::string(ph) + " 100 0 100 100 0\n";
        total += 0.1;
        continue;
      }
      // Two segments: a glide and a turn, each 20..125 ms.
      const int f0 = 70 + rng.next(180);
      const int f1 = std::clamp(f0 + rng.next(121) - 60, 70, 250);
      const int f2 = std::clamp(f1 + rng.next(121) - 60, 70, 250);
      const int d0 = 20 + rng.next(106), d1 = 20 + rng.next(106);
      lines += "SYC_PHO " + std::string(ph) + " " + std::to_string(f0) + " 0 " + std::to_string(d0) + " " +
               std::to_string(f1) + " 0 " + std::to_string(d1) + " " + std::to_string(f2) + " 0\n";
      total += (d0 + d1) / 1000.0;
    }
    lines += "SYC_SIL 200\n";
  }
  return lines + "SYC_FLUSH\n";
}

struct Figures {
  double audio = 0, init_wall = 0, init_cpu = 0, exec_cpu = 0;
  double modules[kModules] = {};
  long allocations = 0;
  uint64_t hash = 0;
};

bool run(const kvx::test::TempDir& dir, const kvx::voicekit::WrittenVoice& voice, bool strong, double seconds,
         Figures* f) {
  const std::string phonemes = dir.write(strong ? "strong.txt" : "neutral.txt", phoneme_file(strong, seconds));
  const std::string channels = dir.write("bench.dsc", "PROCES bench\nIN\nmdl null\ni/o plain\nSYN\nmdl appr rgl tds hash\n"
                                                      "vox " + voice.voice + " +\nOUT\nmdl null\ni/o null\n");
  std::vector<std::string> args = {"bench", "-r", voice.resources, "-v", voice.voice_table, "-c", channels,
                                   "-p", "bench", "-i", phonemes, "-e", "null"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (double& c : g_cpu) c = 0;
  HashCtx::hash = 1469598103934665603ull;
  HashCtx::samples = 0;

  SycProcess* engine = nullptr;
  const double wall0 = cpu_now(CLOCK_MONOTONIC), cpu0 = thread_cpu();
  if (SycMainWithRegistry(static_cast<int>(args.size()), argv.data(), SYC_MAIN_INIT, &engine, nullptr, registry(),
                          kModules + 1) != 0)
    return false;
  f->init_wall = cpu_now(CLOCK_MONOTONIC) - wall0;
  f->init_cpu = thread_cpu() - cpu0;
  for (double& c : g_cpu) c = 0;
  g_allocations = 0;
  g_counting = true;
  const double exec0 = thread_cpu();
  SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC, &engine, nullptr, registry(), kModules + 1);
  f->exec_cpu = thread_cpu() - exec0;
  g_counting = false;
  SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &engine, nullptr, registry(), kModules + 1);
  f->allocations = g_allocations;
  for (int m = 0; m < kModules; ++m) f->modules[m] = g_cpu[m];
  f->audio = HashCtx::rate > 0 ? static_cast<double>(HashCtx::samples) / HashCtx::rate : 0;
  f->hash = HashCtx::hash;
  return f->audio > 0;
}

void print(const char* name, const Figures& f) {
  std::printf("%s prosody: %.1f s of audio\n", name, f.audio);
  std::printf("  start-up and voice loading: %.1f ms (CPU %.1f ms)\n", f.init_wall * 1e3, f.init_cpu * 1e3);
  // The hash module is the bench's own: the engine's speed leaves it out.
  const double engine = f.exec_cpu - f.modules[kHash];
  std::printf("  item loop: %.1f ms CPU (%.1f ms without the hash), speed %.0f x real time per core "
              "(real-time factor %.6f)\n",
              f.exec_cpu * 1e3, engine * 1e3, f.audio / engine, engine / f.audio);
  double in_modules = 0;
  for (int m = 0; m < kModules; ++m) {
    std::printf("    %-9s %7.1f ms  %5.1f %%\n", kNames[m], f.modules[m] * 1e3, 100 * f.modules[m] / f.exec_cpu);
    in_modules += f.modules[m];
  }
  std::printf("    %-9s %7.1f ms  %5.1f %%\n", "framework", (f.exec_cpu - in_modules) * 1e3,
              100 * (f.exec_cpu - in_modules) / f.exec_cpu);
  std::printf("  allocations: %ld (%.0f per second of speech)\n", f.allocations, f.allocations / f.audio);
  std::printf("  output hash: %016llx\n", static_cast<unsigned long long>(f.hash));
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  kvx::test::TempDir dir;
  const kvx::voicekit::WrittenVoice voice = kvx::voicekit::synth_into(dir.file("voice"));
  if (!voice.ok()) {
    std::fprintf(stderr, "voice: %s\n", voice.report.text().c_str());
    return 1;
  }
  for (bool strong : {false, true}) {
    Figures f;
    if (!run(dir, voice, strong, seconds, &f)) {
      std::fprintf(stderr, "the engine did not run\n");
      return 1;
    }
    print(strong ? "strong" : "neutral", f);
  }
  return 0;
}
