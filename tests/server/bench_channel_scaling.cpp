// Channel scaling of the server (a program, not a test): N channels of the
// tone test server (korvex_bench) each keep one text of 2 s of audio in
// flight, for a warm-up and then a measured window. For each N it prints
//   - audio seconds per wall second and per server CPU second,
//   - each channel's real-time ratio over the window (min, median, max),
//   - the first-audio latency of the texts begun in the window (p50, p99),
//     and how long their requests waited for the server's reply (p50, p99:
//     the main loop's delay),
//   - the server's CPU (whole process; its client loops, which receive the
//     requests and send the replies: the busiest loop thread and all of
//     them together; its main thread, which accepts), threads, resident
//     memory and descriptors,
//   - this program's own CPU over the window (its client threads): a
//     benchmark that cannot keep up would show as the server's fault.
//
//   server_scaling_bench [options] N...
//     --pacing on|off   on (default): capacity N, so that each channel may run
//                       at real time; off: capacity 999 (no pacing)
//     --capacity C      the pacing capacity, whatever N is
//     --seconds T       the measured window (default 20)
//     --warmup T        seconds before the window (default 3)
//     --clients K       client threads serving the open channels (default 4)
//     --server PATH     the server program (default: this build's korvex_bench)
//     --start spread|together
//                       spread (default): the channels say their first texts
//                       one after the other over one text's duration, as
//                       independent clients would; together: all at once, so
//                       that every text of every channel ends and the next
//                       begins within the same few milliseconds
//     --client raw|kvx  raw (default): the protocol by hand (below); kvx: the
//                       client library, as an application drives it
//                       (bench_kvx_clients.h)
//
// raw: the channels are opened first (32 at a time; the open column gives
// how long that took), then they begin to speak. Each channel has its own
// request connection and notification connection; once open, K client
// threads serve them all (ChannelPump) and answer the server's free-space
// questions like the client library does (running, 16000 bytes free).
//
// kvx: K client threads, each with a server context and a dispatcher of
// its own, open their channels all at once (each thread one after another)
// through the library and each channel says its first text as soon as it
// is open; the window begins once every channel is open. Three more lines
// give the first audio (p50, p99, max) of the channels' first texts, of
// their later texts said while other channels were still opening, and of
// the window's texts, each split where the time went: from the text said to
// its tone made by the server's engine (the server: the text request, the
// engine's wake-up), and from the tone made to its first block in the data
// callback (the server's question about the client's free space and its
// answer, the block's send, and the wait until the client's thread reads
// it); a last line how long kvxAddText took in the window (the library's
// status and text requests).
//
// At the end the server is interrupted and the stop column gives how long
// it took to end.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_channel.h"
#include "bench_channel_pump.h"
#include "bench_kvx_clients.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

using namespace server_bench;

namespace {

constexpr int kRate = 8000;
constexpr double kBytesPerSecond = 2.0 * kRate;
constexpr int kTextChars = 100;  // 2 s of tone
constexpr double kTextSeconds = 2.0;
constexpr int kConcurrentOpens = 32;

struct Options {
  bool pacing = true;
  int capacity = 0;  // 0: from the pacing switch
  double seconds = 20;
  double warmup = 3;
  int clients = 4;
  bool together = false;
  bool kvx = false;  // the client library instead of the protocol by hand
  std::string server = KVX_BENCH_SERVER;
  std::vector<int> counts;
};

// ------------------------------------------------------------------ a run

// The measured window in steady-clock ticks; 0 before it begins (and, for
// its end, until it ends).
struct Window {
  std::atomic<int64_t> start{0};
  std::atomic<int64_t> end{0};
  std::atomic<int64_t> allOpen{0};  // when the last channel was open (kvx)

  bool Opening(Clock::time_point t) const {
    const int64_t o = allOpen.load(std::memory_order_relaxed);
    return o == 0 || t.time_since_epoch().count() < o;
  }

  bool Holds(Clock::time_point t) const {
    const int64_t s = start.load(std::memory_order_relaxed);
    const int64_t e = end.load(std::memory_order_relaxed);
    const int64_t at = t.time_since_epoch().count();
    return s != 0 && at >= s && (e == 0 || at < e);
  }
};

// First audio of a group of texts, and its two parts: from the text said
// to its tone made by the server's engine (the tone's stamp) and from the
// tone made to its first block in the data callback.
struct FirstAudio {
  std::vector<double> totalMs;
  std::vector<double> madeMs;
  std::vector<double> heardMs;

  void Add(double total, double made) {
    totalMs.push_back(total);
    madeMs.push_back(made);
    heardMs.push_back(total - made);
  }
  void Merge(const FirstAudio& other) {
    totalMs.insert(totalMs.end(), other.totalMs.begin(), other.totalMs.end());
    madeMs.insert(madeMs.end(), other.madeMs.begin(), other.madeMs.end());
    heardMs.insert(heardMs.end(), other.heardMs.begin(), other.heardMs.end());
  }
};

struct ChannelResult {
  std::atomic<uint64_t> bytes{0};
  // Audio blocks arriving in the window: the time of the first and of the
  // last, and the bytes of all but the first. Their ratio is the channel's
  // rate, free of the block granularity (a block holds up to 1 s). Written
  // by the channel's client thread only.
  int64_t firstInWindow = 0;
  int64_t lastInWindow = 0;
  uint64_t windowBytes = 0;
  Clock::time_point said{};
  bool awaitingReply = false;
  bool awaitingFirst = false;
  int texts = 0;  // said so far
  // Of texts begun in the window; read after the join.
  std::vector<double> latenciesMs;
  std::vector<double> replyMs;
  // First audio through the client library: of the channel's first text,
  // of its later texts said while channels were still opening, and of the
  // texts begun in the window.
  FirstAudio first;
  FirstAudio opening;
  FirstAudio windowed;
  std::atomic<bool> lost{false};
};

// Milliseconds from a steady-clock point to a steady-clock time in
// microseconds (the tone's stamp; the clock is the machine's).
double MsBetween(Clock::time_point from, int64_t toUs) {
  return (static_cast<double>(toUs) -
          static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(from.time_since_epoch()).count())) /
         1000;
}

// Records what the client threads see, per channel.
class Recorder : public ChannelEvents {
 public:
  Recorder(std::vector<std::unique_ptr<ChannelResult>>& results, const Window& window)
      : m_results(results), m_window(window) {}

  void OnSaid(size_t channel, Clock::time_point said) override {
    ChannelResult& r = *m_results[channel];
    r.said = said;
    r.awaitingReply = true;
    r.awaitingFirst = true;
    ++r.texts;
  }

  void OnReplied(size_t channel, Clock::time_point at) override {
    ChannelResult& r = *m_results[channel];
    if (r.awaitingReply && m_window.Holds(r.said)) r.replyMs.push_back(Seconds(at - r.said) * 1000);
    r.awaitingReply = false;
  }

  void OnAudio(size_t channel, uint32_t bytes, Clock::time_point at, const unsigned char* data) override {
    ChannelResult& r = *m_results[channel];
    if (r.awaitingFirst) FirstBlock(r, at, bytes >= 8 ? kvx::test::tone_stamp(data) : 0);
    r.bytes.fetch_add(bytes, std::memory_order_relaxed);
    if (m_window.Holds(at)) {
      if (r.firstInWindow == 0) {
        r.firstInWindow = at.time_since_epoch().count();
      } else {
        r.windowBytes += bytes;
        r.lastInWindow = at.time_since_epoch().count();
      }
    }
    if (r.awaitingFirst && m_window.Holds(r.said)) r.latenciesMs.push_back(Seconds(at - r.said) * 1000);
    r.awaitingFirst = false;
  }

  void OnLost(size_t channel) override { m_results[channel]->lost = true; }

 private:
  // The first block of a text; made: the tone's stamp (0: none).
  void FirstBlock(ChannelResult& r, Clock::time_point at, int64_t made) {
    if (made == 0) return;
    const double total = Seconds(at - r.said) * 1000;
    const double toMade = MsBetween(r.said, made);
    if (r.texts == 1) {
      r.first.Add(total, toMade);
    } else if (m_window.Holds(r.said)) {
      r.windowed.Add(total, toMade);
    } else if (m_window.Opening(r.said)) {
      r.opening.Add(total, toMade);
    }
  }

  std::vector<std::unique_ptr<ChannelResult>>& m_results;
  const Window& m_window;
};

// Opens the channels, kConcurrentOpens at a time; a channel that could not
// be opened is null.
std::vector<std::unique_ptr<ChannelClient>> OpenChannels(int port, int channels) {
  std::vector<std::unique_ptr<ChannelClient>> clients(static_cast<size_t>(channels));
  std::atomic<int> next{0};
  std::vector<std::thread> openers;
  for (int t = 0; t < std::min(kConcurrentOpens, channels); ++t) {
    openers.emplace_back([&] {
      for (int i = next++; i < channels; i = next++) {
        auto client = std::make_unique<ChannelClient>();
        if (client->Open(port, "tone")) clients[static_cast<size_t>(i)] = std::move(client);
      }
    });
  }
  for (std::thread& t : openers) t.join();
  return clients;
}

double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The client library's lines: first audio of the channels' first texts, of
// their later texts while channels were still opening and of the window's
// texts, each with its two parts (p50, p99, max in ms).
void PrintKvxLines(const std::vector<std::unique_ptr<ChannelResult>>& results) {
  FirstAudio first, opening, windowed;
  std::vector<double> replies;
  for (const auto& r : results) {
    first.Merge(r->first);
    opening.Merge(r->opening);
    windowed.Merge(r->windowed);
    replies.insert(replies.end(), r->replyMs.begin(), r->replyMs.end());
  }
  const auto line = [](const char* name, const FirstAudio& a) {
    const auto max = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    std::printf("#   kvx %-14s %6zu texts: 1st p50 %6.2f p99 %6.1f max %6.1f | said>made p50 %5.2f p99 %6.1f max %6.1f | "
                "made>heard p50 %5.2f p99 %6.1f max %6.1f\n",
                name, a.totalMs.size(), Percentile(a.totalMs, 0.5), Percentile(a.totalMs, 0.99), max(a.totalMs),
                Percentile(a.madeMs, 0.5), Percentile(a.madeMs, 0.99), max(a.madeMs), Percentile(a.heardMs, 0.5),
                Percentile(a.heardMs, 0.99), max(a.heardMs));
  };
  line("first texts", first);
  line("while opening", opening);
  line("window", windowed);
  std::printf("#   kvx window kvxAddText p50 %.2f p99 %.1f ms\n", Percentile(replies, 0.5), Percentile(replies, 0.99));
}

bool RunOnce(const Options& o, int channels) {
  const int capacity = o.capacity > 0 ? o.capacity : (o.pacing ? channels : 999);
  kvx::test::TempDir dir;
  const kvx::test::TestMode mode = kvx::test::ToneMode(dir, "tone", kRate, "null", "-t");
  kvx::test::TestServer server(dir);
  server.set_capacity(capacity);
  if (!server.start(o.server, {mode})) {
    std::fprintf(stderr, "the server did not start:\n%s", server.log().c_str());
    return false;
  }

  // For a profiler run beside the bench.
  std::fprintf(stderr, "# server pid %d\n", static_cast<int>(server.pid()));
  const std::vector<pid_t> loopThreads = ThreadsNamed(server.pid(), "kvx-loop");
  Window window;
  std::vector<std::unique_ptr<ChannelResult>> results;
  Recorder recorder(results, window);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const std::string text(kTextChars, 'a');
  std::vector<std::unique_ptr<ChannelClient>> clients;
  std::vector<std::unique_ptr<ChannelPump>> pumps;
  std::vector<std::unique_ptr<KvxClientThread>> kvxThreads;
  std::atomic<int> opened{0};
  std::atomic<int> refused{0};
  const Clock::time_point begun = Clock::now();
  double openSeconds = 0;
  int failed = 0;
  const size_t threadCount = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(o.clients), static_cast<size_t>(channels)));
  if (o.kvx) {
    // Every channel has its result from the start: the threads open them.
    for (int i = 0; i < channels; ++i) results.push_back(std::make_unique<ChannelResult>());
    for (size_t t = 0; t < threadCount; ++t) {
      std::vector<size_t> mine;
      for (size_t i = t; i < static_cast<size_t>(channels); i += threadCount) mine.push_back(i);
      kvxThreads.push_back(std::make_unique<KvxClientThread>(server.port(), "tone", mine, text, &recorder));
    }
    for (auto& k : kvxThreads) {
      threads.emplace_back([&k, &stop, &opened, &refused] { k->Run(stop, &opened, &refused); });
    }
    while (opened + refused < channels) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Clock::time_point allOpen = Clock::now();
    window.allOpen = allOpen.time_since_epoch().count();
    openSeconds = Seconds(allOpen - begun);
    failed = refused;
  } else {
    clients = OpenChannels(server.port(), channels);
    openSeconds = Seconds(Clock::now() - begun);
    std::vector<ChannelClient*> open;
    std::vector<size_t> ids;
    for (auto& client : clients) {
      if (!client) continue;
      ids.push_back(results.size());
      results.push_back(std::make_unique<ChannelResult>());
      open.push_back(client.get());
    }
    failed = channels - static_cast<int>(open.size());
    // The open channels are dealt out to the client threads in turn.
    const size_t pumpCount = std::max<size_t>(1, std::min<size_t>(threadCount, open.size()));
    for (size_t p = 0; p < pumpCount; ++p) {
      std::vector<ChannelClient*> mine;
      std::vector<size_t> mineIds;
      for (size_t i = p; i < open.size(); i += pumpCount) {
        mine.push_back(open[i]);
        mineIds.push_back(ids[i]);
      }
      pumps.push_back(std::make_unique<ChannelPump>(mine, mineIds, text, &recorder));
    }
    const auto spread = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(o.together ? 0.0 : kTextSeconds));
    for (auto& pump : pumps) {
      threads.emplace_back([&pump, &stop, spread, total = open.size()] { pump->Run(stop, spread, total); });
    }
  }

  std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
  std::vector<uint64_t> before(results.size());
  const ServerSample cpuBefore = SampleServer(server.pid(), loopThreads);
  const double ownBefore = OwnCpuSeconds();
  const Clock::time_point start = Clock::now();
  window.start = start.time_since_epoch().count();
  for (size_t i = 0; i < results.size(); ++i) before[i] = results[i]->bytes;

  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  const Clock::time_point end = Clock::now();
  window.end = end.time_since_epoch().count();
  std::vector<uint64_t> after(results.size());
  for (size_t i = 0; i < results.size(); ++i) after[i] = results[i]->bytes;
  const ServerSample cpuAfter = SampleServer(server.pid(), loopThreads);
  const double ownAfter = OwnCpuSeconds();
  const long serverThreads = StatusValue(server.pid(), "Threads:");
  const long rssKiB = StatusValue(server.pid(), "VmRSS:");
  const int descriptors = server.open_descriptors();

  stop = true;
  for (std::thread& t : threads) t.join();
  double audioSeconds = 0;
  int lost = 0;
  std::vector<double> ratios;
  std::vector<double> latencies;
  std::vector<double> replies;
  for (size_t i = 0; i < results.size(); ++i) {
    const ChannelResult& r = *results[i];
    audioSeconds += static_cast<double>(after[i] - before[i]) / kBytesPerSecond;
    latencies.insert(latencies.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    replies.insert(replies.end(), r.replyMs.begin(), r.replyMs.end());
    if (r.lost) {
      ++lost;
      continue;
    }
    const double span = Seconds(Clock::duration(r.lastInWindow - r.firstInWindow));
    ratios.push_back(r.lastInWindow > r.firstInWindow ? static_cast<double>(r.windowBytes) / kBytesPerSecond / span
                                                      : 0.0);
  }
  // The server ends its channels and detaches from the rate record; a
  // server killed instead would leave the record behind.
  const Clock::time_point stopping = Clock::now();
  server.signal(SIGINT);
  server.wait_exit(std::chrono::seconds(300));
  const double stopSeconds = Seconds(Clock::now() - stopping);
  server.stop();
  clients.clear();

  const double wall = Seconds(end - start);
  const double cpu = cpuAfter.cpu - cpuBefore.cpu;
  double loopsCpu = 0;
  double busiestLoop = 0;
  for (size_t l = 0; l < loopThreads.size(); ++l) {
    const double used = cpuAfter.loopCpu[l] - cpuBefore.loopCpu[l];
    loopsCpu += used;
    busiestLoop = std::max(busiestLoop, used);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("%6d %5d %7d %4d | %9.1f %9.1f | %5.2f %5.2f %5.2f | %8.1f %8.1f | %6.1f %6.1f | %6.2f %5.1f%% %5.1f%% "
              "%5.1f%% | %6ld %7.1f %6d | %6.2f | %6.1f %6.1f\n",
              channels, capacity, failed, lost, audioSeconds / wall, cpu > 0 ? audioSeconds / cpu : 0.0,
              ratios.empty() ? 0.0 : ratios.front(), Percentile(ratios, 0.5), ratios.empty() ? 0.0 : ratios.back(),
              Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(replies, 0.5),
              Percentile(replies, 0.99), cpu / wall, 100 * busiestLoop / wall, 100 * loopsCpu / wall,
              100 * (cpuAfter.mainCpu - cpuBefore.mainCpu) / wall, serverThreads, static_cast<double>(rssKiB) / 1024,
              descriptors, (ownAfter - ownBefore) / wall, openSeconds, stopSeconds);
  if (o.kvx) PrintKvxLines(results);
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
    } else if (a == "--clients" && hasValue) {
      o.clients = std::atoi(argv[++i]);
    } else if (a == "--start" && hasValue) {
      const std::string start = argv[++i];
      if (start != "spread" && start != "together") return false;
      o.together = start == "together";
    } else if (a == "--client" && hasValue) {
      const std::string client = argv[++i];
      if (client != "raw" && client != "kvx") return false;
      o.kvx = client == "kvx";
    } else if (a == "--server" && hasValue) {
      o.server = argv[++i];
    } else if (std::atoi(a.c_str()) > 0) {
      o.counts.push_back(std::atoi(a.c_str()));
    } else {
      return false;
    }
  }
  return !o.counts.empty() && o.seconds > 0 && o.warmup >= 0 && o.clients > 0;
}

// Thousands of channels need more descriptors than the usual soft limit:
// three a channel through the client library (request, listening and
// notification sockets), two by hand.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  RaiseDescriptorLimit();
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: server_scaling_bench [--pacing on|off] [--capacity C] [--seconds T] [--warmup T] "
                 "[--clients K] [--start spread|together] [--client raw|kvx] [--server PATH] N...\n");
    return 2;
  }
  std::printf("# %s, pacing %s, window %.0f s after %.0f s, one 2 s text in flight per channel (first texts %s), "
              "%d client threads (%s)\n",
              o.server.c_str(), o.pacing ? "on" : "off", o.seconds, o.warmup,
              o.kvx ? "as each channel opens" : o.together ? "all at once" : "spread over 2 s", o.clients,
              o.kvx ? "the client library" : "the protocol by hand");
  std::printf("#  chan   cap  failed lost | audio s/s audio/cpu |  min   med   max  | 1st p50  1st p99  | rpl p50 p99   | cores   loop  loops   main "
              "| thrds  RSS MiB    fds | client | open s stop s\n");
  for (int n : o.counts) {
    if (!RunOnce(o, n)) return 1;
  }
  return 0;
}
