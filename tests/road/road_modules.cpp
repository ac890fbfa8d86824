// Test modules of the road through the server (see road_modules.h).
#include "tests/road/road_modules.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "ecoute/waveout/wvo_options.h"
#include "global/appl/appl.h"
#include "global/modules/modules.h"

namespace road {

namespace {

// Builds three extra engine modules and a registry that sets them among the engine's own rows.
// Their exec functions share one loop: run_loop asks SykGo for a verdict and calls the module's
// step only when an item is due, and run_turn wraps that step in get, keep and release for the
// modules that read. Per-task state lives in the block SycOpen allocates and SycData returns. The
// script and the recordings are process-wide vectors, so a test in the same process reaches them
// directly.
constexpr int kMaxSignalSamples = 16000;  // samples of one SYC_SIG item

// The exec loop every test module follows: step() is one read step.
template <typename Step>
int run_loop(SycTask* task, Step step) {
  for (;;) {
    const int verdict = SykGo(task->engine, task);
    if (verdict == SYK_GO_PASS) {
      SykPass(task);
    } else if (verdict == SYK_GO_END) {
      return SykEnd(task);
    } else if (verdict != SYK_GO_ITEM) {
      // Catches every verdict other than pass, end and item; the loop does not leave here but asks
      // SykGo again, so SYK_GO_END is the one way out.
      SycPutFin(task, 48);
    } else {
      step();
    }
  }
}

// A loop that reads items; handle() deals with one that is not SYC_NULL.
template <typename Handle>
int run_turn(SycTask* task, Handle handle) {
  return run_loop(task, [task, &handle] {
    SycItem item = SycGet(task);
    // Nothing was read, so there is nothing to keep or release; the task reports that it starved
    // and goes back to SykGo.
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    // The handler runs between keep and release, so it must copy whatever it needs from the
    // payload before it returns.
    if (item.length != 0) SycKeep(task, &item);
    handle(task, &item);
    SycRelease(task, &item);
  });
}

// Hands an item on unchanged; a flush ends the piece of work.
void pass_on(SycTask* task, SycItem* item) {
  if (item->kind == SYC_FIN) {
    SycPutFin(task, SycItemValue(*item));
    return;
  }
  SycPut(task, item);
  // The flush item goes out before the task reports itself flushed, so it follows all output of
  // that piece of work.
  if (item->kind == SYC_FLUSH) SykFlushed(task);
}

int close_task(SycTask* task) {
  SycClose(task);
  return 1;
}
int no_close_gbl() { return 1; }
int no_init_gbl(int32_t*, int, char**, SycProcess*) { return 1; }
int no_intr(SycTask*, int, void*) { return 0; }

SycModuleDesc row(const char* text, SycOpenFn open, SycExecFn exec) {
  return syc_module_row(text, no_init_gbl, open, exec, close_task, no_close_gbl, no_intr);
}

// --- kvxtone ---------------------------------------------------------------

struct ToneCtx {
  int rate;
  int64_t phase;  // samples written so far, so that the wave runs on
};

int tone_open(SycTask* task, int32_t*, int argc, char** argv, SycProcess*) {
  WvoOptions options{WVO_DEFAULT_RATE, 1};
  // Options are read before SycOpen, so a bad option leaves no opened task to close.
  if (!wvo_read_options(task, argc, argv, &options)) return 0;
  auto* ctx = static_cast<ToneCtx*>(SycOpen(task, sizeof(ToneCtx), 0));
  if (ctx == nullptr) return 0;
  ctx->rate = options.rate;
  ctx->phase = 0;
  return 1;
}

// Splits a long tone into several items while the phase runs on across items and texts, so the
// wave has no jump. At 8000 Hz, 200 characters make 32000 samples, sent as two items of 16000.
void put_tone(SycTask* task, ToneCtx* ctx, int samples) {
  while (samples > 0) {
    const int n = samples < kMaxSignalSamples ? samples : kMaxSignalSamples;
    // The length field is 16 bits wide and counts bytes: the largest chunk gives 16000 * 2 =
    // 32000, just under the limit of 32767.
    SycItem sig{SYC_SIG, static_cast<int16_t>(n * 2), 0};
    if (SycTake(task, &sig) < 0) return;
    auto* out = reinterpret_cast<int16_t*>(SycItemPayload(sig));
    for (int i = 0; i < n; ++i, ++ctx->phase) {
      // At 8000 Hz a 500 Hz wave repeats every 16 samples; sample 4 has t = 0.0005, where the sine
      // peaks and out[i] is about 8000.
      const double t = static_cast<double>(ctx->phase) / ctx->rate;
      out[i] = static_cast<int16_t>(kToneAmplitude * std::sin(2 * std::numbers::pi * kToneHz * t));
    }
    SycPut(task, &sig);
    samples -= n;
  }
}

int tone_exec(SycTask* task) {
  auto* ctx = static_cast<ToneCtx*>(SycData(task));
  return run_turn(task, [ctx](SycTask* t, SycItem* item) {
    if (item->kind == SYC_TXT) {
      // A text that starts with "CRASH" makes the module fault, so tests can
      // watch a channel whose engine dies in the middle of a text.
      if (SycItemSize(*item) >= 5 && std::memcmp(SycItemPayload(*item), "CRASH", 5) == 0) raise(SIGSEGV);
      // The text item itself is not passed on; the tone replaces it. 22 characters at 8000 Hz give
      // 22 * 20 * 8000 / 1000 = 3520 samples.
      put_tone(t, ctx, tone_samples(SycItemSize(*item), ctx->rate));
    } else {
      pass_on(t, item);
    }
  });
}

// --- kvxfeed ---------------------------------------------------------------

int feed_open(SycTask* task, int32_t*, int, char**, SycProcess*) {
  if (SycOpen(task, sizeof(int), 0) == nullptr) return 0;
  return SycSetInputMethod(task, 0);
}

int feed_exec(SycTask* task) {
  auto* fed = static_cast<int*>(SycData(task));
  return run_loop(task, [task, fed] {
    // The first step writes the whole script and sets the flag; the next one finds it set and ends
    // the stream. The script must therefore be filled before the engine runs.
    if (*fed != 0) {
      SykFlushed(task);
      SycPutFin(task, SYC_FIN_STREAM);
      return;
    }
    *fed = 1;
    for (const ScriptItem& s : feed_script()) {
      // An entry with a payload is sent without its value, and the payload's size must fit in 16
      // bits.
      SycItem item = s.payload.empty()
                         ? SycItemMake(s.kind, s.value)
                         : SycItemWithPayload(s.kind, static_cast<int16_t>(s.payload.size()), s.payload.data());
      SycPut(task, &item);
    }
    SykFlushed(task);
  });
}

// --- kvxrec ----------------------------------------------------------------

struct RecCtx {
  FILE* lines;  // -l file: one line per item, for a recorder in another process
};

int rec_open(SycTask* task, int32_t*, int argc, char** argv, SycProcess* engine) {
  auto* ctx = static_cast<RecCtx*>(SycOpen(task, sizeof(RecCtx), 0));
  if (ctx == nullptr) return 0;
  ctx->lines = nullptr;
  int index = 0;
  for (int c; (c = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    // Skips other options, an -l with no file name after it, and a second -l, so the first file
    // opened stays in use.
    if (c != 'l' || index + 1 >= argc || ctx->lines != nullptr) continue;
    ctx->lines = std::fopen(argv[index + 1], "w");
    if (ctx->lines == nullptr) {
      // The task is already open at this point, so a failed fopen has to close it before reporting
      // failure.
      SycClose(task);
      return 0;
    }
  }
  return 1;
}

int rec_exec(SycTask* task) {
  auto* ctx = static_cast<RecCtx*>(SycData(task));
  return run_turn(task, [ctx](SycTask* t, SycItem* item) {
    const char* text = item_to_text(t->engine, *item, 1, 1);
    recorded_items().push_back(text);
    if (ctx->lines != nullptr) {
      std::fprintf(ctx->lines, "%s\n", text);
      // Flushed after each line so that a test in another process can read it while the engine
      // still runs.
      std::fflush(ctx->lines);
    }
    pass_on(t, item);
  });
}

int rec_close(SycTask* task) {
  auto* ctx = static_cast<RecCtx*>(SycData(task));
  // The file pointer sits in the task's own block, so the file is closed before close_task gives
  // up the task.
  if (ctx != nullptr && ctx->lines != nullptr) std::fclose(ctx->lines);
  return close_task(task);
}

std::vector<SycModuleDesc> build() {
  const SycModuleDesc* engine_rows = SycRegistry();
  const int count = SycRegistryRows();
  // The last engine row is held back and added again at the end, so "null" stays last: with 10
  // rows, 9 are copied, three added and the tenth follows, 13 in all.
  std::vector<SycModuleDesc> rows(engine_rows, engine_rows + count - 1);  // all but "null"
  rows.push_back(row("kvxtone", tone_open, tone_exec));
  rows.push_back(row("kvxfeed", feed_open, feed_exec));
  SycModuleDesc rec = row("kvxrec", rec_open, rec_exec);
  rec.close = rec_close;
  rows.push_back(rec);
  rows.push_back(engine_rows[count - 1]);
  return rows;
}

const std::vector<SycModuleDesc>& registry() {
  // Built once and not changed afterwards, so the pointer road_registry() hands out stays valid
  // while the program runs.
  static const std::vector<SycModuleDesc> rows = build();
  return rows;
}

}  // namespace

std::vector<ScriptItem>& feed_script() {
  // Lives as long as the process and is not emptied here; a test that needs a fresh script must
  // clear it itself.
  static std::vector<ScriptItem> items;
  return items;
}

std::vector<std::string>& recorded_items() {
  static std::vector<std::string> items;
  return items;
}

const SycModuleDesc* road_registry() { return registry().data(); }
int road_registry_rows() { return static_cast<int>(registry().size()); }

}  // namespace road
