// Channel scaling of the server (a program, not a test): N channels of the
// tone test server (korvex_bench) each keep one text of 2 s of audio in
// flight, for a warm-up and then a measured window. For each N it prints
//   - audio seconds per wall second and per server CPU second,
//   - each channel's real-time ratio over the window (min, median, max),
//   - the first-audio latency of the texts begun in the window (p50, p99),
//   - the server's CPU (whole process, and its main thread, which runs the
//     event loop), threads, resident memory and descriptors.
//
//   server_scaling_bench [options] N...
//     --pacing on|off   on (default): capacity N, so that each channel may run
//                       at real time; off: capacity 999 (no pacing)
//     --capacity C      the pacing capacity, whatever N is
//     --seconds T       the measured window (default 20)
//     --warmup T        seconds before the window (default 3)
//     --server PATH     the server program (default: this build's korvex_bench)
//
// The channels are opened first (32 at a time; the open column gives how
// long that took), then they all begin to speak. At the end the server is
// interrupted and the stop column gives how long it took to end.
//
// Each channel is a thread of this program with its own request connection
// and notification listener; it answers the server's free-space questions
// like the client library does (running, 16000 bytes free).
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "bench_channel.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

using namespace server_bench;

namespace {

constexpr int kRate = 8000;
constexpr double kBytesPerSecond = 2.0 * kRate;
constexpr int kTextChars = 100;  // 2 s of tone
constexpr int kPollMs = 500;
constexpr int kConcurrentOpens = 32;
constexpr size_t kChannelStack = 256 * 1024;

struct Options {
  bool pacing = true;
  int capacity = 0;  // 0: from the pacing switch
  double seconds = 20;
  double warmup = 3;
  std::string server = KVX_BENCH_SERVER;
  std::vector<int> counts;
};

// ------------------------------------------------------------------ a run

struct Shared {
  int serverPort = 0;
  std::counting_semaphore<kConcurrentOpens> openGate{kConcurrentOpens};
  std::atomic<int> opened{0};
  std::atomic<int> failed{0};
  std::atomic<bool> go{false};  // every channel is open (or failed): texts begin
  std::atomic<bool> stop{false};
  std::atomic<int64_t> windowStart{0};  // steady-clock ticks; 0 before the window
  std::atomic<int64_t> windowEnd{0};
};

struct ChannelResult {
  std::atomic<uint64_t> bytes{0};
  // Audio blocks arriving in the window: the time of the first and of the
  // last, and the bytes of all but the first. Their ratio is the channel's
  // rate, free of the block granularity (a block holds up to 1 s).
  std::atomic<int64_t> firstInWindow{0};
  std::atomic<int64_t> lastInWindow{0};
  std::atomic<uint64_t> windowBytes{0};
  std::vector<double> latenciesMs;  // of texts begun in the window; read after the join
  std::atomic<bool> lost{false};
};

struct ChannelThread {
  Shared* shared;
  ChannelResult* result;
  pthread_t thread{};
  bool started = false;
};

bool InWindow(const Shared& s, Clock::time_point t) {
  const int64_t start = s.windowStart.load();
  const int64_t end = s.windowEnd.load();
  const int64_t at = t.time_since_epoch().count();
  return start != 0 && at >= start && (end == 0 || at < end);
}

void* RunChannel(void* arg) {
  auto* self = static_cast<ChannelThread*>(arg);
  Shared& s = *self->shared;
  ChannelResult& r = *self->result;
  ChannelClient client;
  s.openGate.acquire();
  const bool open = client.Open(s.serverPort, "tone");
  s.openGate.release();
  if (!open) {
    ++s.failed;
    return nullptr;
  }
  ++s.opened;
  s.go.wait(false);

  const std::string text(kTextChars, 'a');
  while (!s.stop.load()) {
    const Clock::time_point said = Clock::now();
    if (!client.Say(text)) break;
    bool first = true;
    for (;;) {
      const ChannelClient::Frame f = client.Next(kPollMs);
      if (s.stop.load()) return nullptr;
      if (f.timedOut) continue;
      if (!f.ok) {
        r.lost = true;
        return nullptr;
      }
      if (f.id == WPN_DATA && f.kind == WPD_AUDIO) {
        r.bytes += f.dataLength;
        const Clock::time_point now = Clock::now();
        if (InWindow(s, now)) {
          if (r.firstInWindow == 0) {
            r.firstInWindow = now.time_since_epoch().count();
          } else {
            r.windowBytes += f.dataLength;
            r.lastInWindow = now.time_since_epoch().count();
          }
        }
        if (first && InWindow(s, said)) r.latenciesMs.push_back(Seconds(Clock::now() - said) * 1000);
        first = false;
      }
      if (f.id == WPN_TEXTDONE) break;
    }
  }
  return nullptr;
}

bool RunOnce(const Options& o, int channels) {
  const int capacity = o.capacity > 0 ? o.capacity : (o.pacing ? channels : 999);
  kvx::test::TempDir dir;
  const kvx::test::TestMode mode = kvx::test::ToneMode(dir, "tone", kRate, "null");
  kvx::test::TestServer server(dir);
  server.set_capacity(capacity);
  if (!server.start(o.server, {mode})) {
    std::fprintf(stderr, "the server did not start:\n%s", server.log().c_str());
    return false;
  }

  // For a profiler run beside the bench.
  std::fprintf(stderr, "# server pid %d\n", static_cast<int>(server.pid()));
  Shared shared;
  shared.serverPort = server.port();
  std::vector<std::unique_ptr<ChannelResult>> results;
  std::vector<ChannelThread> threads(static_cast<size_t>(channels));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kChannelStack);
  const Clock::time_point begun = Clock::now();
  for (int i = 0; i < channels; ++i) {
    results.push_back(std::make_unique<ChannelResult>());
    threads[i] = {&shared, results.back().get()};
    threads[i].started = pthread_create(&threads[i].thread, &attr, RunChannel, &threads[i]) == 0;
    if (!threads[i].started) ++shared.failed;
  }
  pthread_attr_destroy(&attr);
  while (shared.opened + shared.failed < channels) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double openSeconds = Seconds(Clock::now() - begun);
  shared.go = true;
  shared.go.notify_all();

  std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
  std::vector<uint64_t> before(results.size());
  const ServerSample cpuBefore = SampleServer(server.pid());
  const Clock::time_point start = Clock::now();
  shared.windowStart = start.time_since_epoch().count();
  for (size_t i = 0; i < results.size(); ++i) before[i] = results[i]->bytes;

  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  const Clock::time_point end = Clock::now();
  shared.windowEnd = end.time_since_epoch().count();
  std::vector<double> ratios;
  double audioSeconds = 0;
  int lost = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    const double audio = static_cast<double>(results[i]->bytes - before[i]) / kBytesPerSecond;
    audioSeconds += audio;
    const ChannelResult& r = *results[i];
    if (r.lost) {
      ++lost;
    } else if (threads[i].started) {
      const double span = Seconds(Clock::duration(r.lastInWindow - r.firstInWindow));
      ratios.push_back(r.lastInWindow > r.firstInWindow ? static_cast<double>(r.windowBytes) / kBytesPerSecond / span
                                                        : 0.0);
    }
  }
  const ServerSample cpuAfter = SampleServer(server.pid());
  const long serverThreads = StatusValue(server.pid(), "Threads:");
  const long rssKiB = StatusValue(server.pid(), "VmRSS:");
  const int descriptors = server.open_descriptors();

  shared.stop = true;
  std::vector<double> latencies;
  for (size_t i = 0; i < threads.size(); ++i) {
    if (!threads[i].started) continue;
    pthread_join(threads[i].thread, nullptr);
    latencies.insert(latencies.end(), results[i]->latenciesMs.begin(), results[i]->latenciesMs.end());
  }
  // The server ends its channels and detaches from the rate record; a
  // server killed instead would leave the record behind.
  const Clock::time_point stopping = Clock::now();
  server.signal(SIGINT);
  server.wait_exit(std::chrono::seconds(300));
  const double stopSeconds = Seconds(Clock::now() - stopping);
  server.stop();

  const double wall = Seconds(end - start);
  const double cpu = cpuAfter.cpu - cpuBefore.cpu;
  std::sort(ratios.begin(), ratios.end());
  std::printf("%6d %5d %7d %4d | %9.1f %9.1f | %5.2f %5.2f %5.2f | %8.1f %8.1f | %6.2f %6.1f%% | %6ld %7.1f %6d | %6.1f %6.1f\n",
              channels, capacity, shared.failed.load(), lost, audioSeconds / wall, cpu > 0 ? audioSeconds / cpu : 0.0,
              ratios.empty() ? 0.0 : ratios.front(), Percentile(ratios, 0.5), ratios.empty() ? 0.0 : ratios.back(),
              Percentile(latencies, 0.5), Percentile(latencies, 0.99), cpu / wall,
              100 * (cpuAfter.loopCpu - cpuBefore.loopCpu) / wall, serverThreads, static_cast<double>(rssKiB) / 1024,
              descriptors, openSeconds, stopSeconds);
  std::fflush(stdout);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--pacing" && hasValue) {
      o.pacing = std::string(argv[++i]) != "off";
    } else if (a == "--capacity" && hasValue) {
      o.capacity = std::atoi(argv[++i]);
    } else if (a == "--seconds" && hasValue) {
      o.seconds = std::atof(argv[++i]);
    } else if (a == "--warmup" && hasValue) {
      o.warmup = std::atof(argv[++i]);
    } else if (a == "--server" && hasValue) {
      o.server = argv[++i];
    } else if (std::atoi(a.c_str()) > 0) {
      o.counts.push_back(std::atoi(a.c_str()));
    } else {
      return false;
    }
  }
  return !o.counts.empty() && o.seconds > 0 && o.warmup >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: server_scaling_bench [--pacing on|off] [--capacity C] [--seconds T] [--warmup T] "
                 "[--server PATH] N...\n");
    return 2;
  }
  std::printf("# %s, pacing %s, window %.0f s after %.0f s, one 2 s text in flight per channel\n", o.server.c_str(),
              o.pacing ? "on" : "off", o.seconds, o.warmup);
  std::printf("#  chan   cap  failed lost | audio s/s audio/cpu |  min   med   max  | 1st p50  1st p99  | cores  loop  "
              "| thrds  RSS MiB    fds | open s stop s\n");
  for (int n : o.counts) {
    if (!RunOnce(o, n)) return 1;
  }
  return 0;
}
