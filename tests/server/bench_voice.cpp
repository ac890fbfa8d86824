// A real demo voice behind the server (a program, not a test): for each N,
// N channels of the voice are opened one after the other, then all speak
// one text at once, then all close. Once with pacing on (capacity N) and
// once with pacing off (capacity 999), it prints
//   - the server's memory (resident and proportional) with no channel, with
//     one, with all N, the cost of each channel beyond the first, and after
//     every channel has closed again, with its distance to the memory with
//     one channel: resident, and anonymous alone (the program's code that
//     the first synthesis read in stays resident but is no allocation);
//   - the channel-open time (p50, p99), from the connection to the engine's
//     start (status 1);
//   - the first audio of the text (p50, p99), from sending it;
//   - after the last close: the open of one channel more (the voice's data
//     kept by the server or loaded again) and the static data the server
//     keeps in memory files no engine maps (not in its resident memory).
//
//   server_voice_bench [--voice NAME] [--server PATH] [--what-stays] N...
//     --what-stays   after each run, the mappings whose resident memory after
//                    the last close exceeds their memory with one channel
//                    (64 KiB or more), on standard error
//     --voice NAME   a voice of the demo (demo/Data/NAME.inf); default
//                    itatxt16 (the Italian text voice on the converted ita16)
//                    when the set-up made ita16, else tst16 (the synthetic
//                    voice)
//     --server PATH  the server program (default: this build's korvex)
//
// The server runs in a folder holding a copy of the demo's configuration,
// its voices (demo/voices, linked) and the data the build writes for the
// language engines, with the build's data root as the engines' (the English
// lexicon the set-up built linked into it, as the demo does). Each channel
// speaks demo/text/NAME.txt. The memory
// after speaking is given resident and proportional (Pss): the pages of a
// shared voice image that a channel read count in each channel's mapping of
// it, but once in the proportional figure.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_channel.h"
#include "tests/server/demo_copy.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

using namespace server_bench;
namespace fs = std::filesystem;

namespace {

const std::string kDemo = std::string(KVX_SOURCE_DIR) + "/demo";
constexpr int kSettleMs = 3000;  // after the last close: the server trims its heap

struct Options {
  bool whatStays = false;
  std::string voice;
  std::string server = KVX_SERVER_BIN;
  std::vector<int> counts;
};

double MiB(long kib) { return static_cast<double>(kib) / 1024; }

// The demo's tree: this source tree, this build and its data root.
server_test::DemoTree Tree() { return {KVX_SOURCE_DIR, KVX_BUILD_DIR, KVX_DATA_ROOT}; }

struct Memory {
  long rss = 0;  // KiB
  long pss = 0;
  long anon = 0;  // resident anonymous memory: the heaps and stacks, not the program's code
};

Memory Sample(pid_t pid) { return {RollupKiB(pid, "Rss:"), RollupKiB(pid, "Pss:"), StatusValue(pid, "RssAnon:")}; }

// Resident KiB per kind of mapping, from /proc/<pid>/smaps: a file's name,
// or its bracketed name ([heap], [stack]); anonymous mappings are "[anon]"
// (thread arenas and stacks) and memory files "memfd:".
std::map<std::string, long> ResidentByMapping(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, long> resident;
  std::string line;
  std::string name;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      // "start-end perms offset dev inode   name"
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode;
      fields >> range >> perms >> offset >> dev >> inode;
      // getline leaves name as it was when nothing follows the inode (an
      // anonymous mapping), so it is cleared first.
      name.clear();
      std::getline(fields >> std::ws, name);
      if (name.empty()) name = "[anon]";
      if (name.compare(0, 6, "/memfd") == 0 || name.compare(0, 6, "memfd:") == 0) name = "memfd:";
      continue;
    }
    if (line.compare(0, 4, "Rss:") == 0) resident[name] += std::strtol(line.c_str() + 4, nullptr, 10);
  }
  return resident;
}

// The mappings that hold 64 KiB or more after than before, largest first.
void PrintWhatStays(const std::map<std::string, long>& before, const std::map<std::string, long>& after) {
  std::vector<std::pair<long, std::string>> grown;
  for (const auto& [name, kib] : after) {
    const auto it = before.find(name);
    const long delta = kib - (it != before.end() ? it->second : 0);
    if (delta >= 64) grown.emplace_back(delta, name);
  }
  std::sort(grown.rbegin(), grown.rend());
  for (const auto& [delta, name] : grown) std::fprintf(stderr, "#   stays %+8ld KiB  %s\n", delta, name.c_str());
}

// MiB of the static-data memory files the process holds (its open
// descriptors of them): mapped by an engine or kept for the next one.
double MemoryFileMiB(pid_t pid) {
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code ec;
  uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(fds, ec)) {
    std::error_code link_ec;
    const std::string target = fs::read_symlink(entry.path(), link_ec).string();
    if (link_ec || target.find("memfd:kvx-static-data") == std::string::npos) continue;
    struct stat st {};
    if (stat(entry.path().c_str(), &st) == 0) bytes += static_cast<uintmax_t>(st.st_size);
  }
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// How far after is from before, in percent of before.
double PercentOver(long after, long before) {
  return before > 0 ? 100.0 * static_cast<double>(after - before) / static_cast<double>(before) : 0.0;
}

struct SpeakResult {
  double firstAudioMs = -1;  // -1: no audio
  bool ok = false;
};

// Says the text on the channel and reads until the text is done.
void Speak(ChannelClient* client, const std::string& text, SpeakResult* result) {
  const Clock::time_point said = Clock::now();
  if (!client->Say(text)) return;
  for (;;) {
    const ChannelClient::Frame f = client->Next(kStepTimeoutMs);
    if (!f.ok) return;
    if (f.id == WPN_DATA && f.kind == WPD_AUDIO && result->firstAudioMs < 0) {
      result->firstAudioMs = Seconds(Clock::now() - said) * 1000;
    }
    if (f.id == WPN_TEXTDONE) break;
  }
  result->ok = true;
}

bool RunOnce(const Options& o, int channels, bool pacing) {
  kvx::test::TempDir dir;
  server_test::CopyDemo(Tree(), dir);
  kvx::test::TestServer server(dir);
  server.set_capacity(pacing ? channels : 999);
  kvx::test::TestMode mode;
  mode.voice = o.voice;
  mode.mode_file = kDemo + "/Data/" + o.voice + ".inf";
  if (!server.start(o.server, {mode})) {
    std::fprintf(stderr, "the server did not start:\n%s", server.log().c_str());
    return false;
  }
  const pid_t pid = server.pid();
  const Memory base = Sample(pid);
  const long baseThreads = StatusValue(pid, "Threads:");

  std::vector<std::unique_ptr<ChannelClient>> clients;
  std::vector<double> openMs;
  Memory first;
  std::map<std::string, long> firstMappings;
  for (int i = 0; i < channels; ++i) {
    auto client = std::make_unique<ChannelClient>();
    const Clock::time_point begun = Clock::now();
    if (!client->Open(server.port(), o.voice)) {
      std::fprintf(stderr, "channel %d did not open:\n%s", i + 1, server.log().c_str());
      return false;
    }
    openMs.push_back(Seconds(Clock::now() - begun) * 1000);
    clients.push_back(std::move(client));
    if (i == 0) {
      first = Sample(pid);
      firstMappings = ResidentByMapping(pid);
    }
  }
  const Memory all = Sample(pid);

  const std::string text = kvx::test::read_file(kDemo + "/text/" + o.voice + ".txt");
  std::vector<SpeakResult> results(clients.size());
  std::vector<std::thread> speakers;
  for (size_t i = 0; i < clients.size(); ++i) speakers.emplace_back(Speak, clients[i].get(), text, &results[i]);
  for (auto& t : speakers) t.join();
  std::vector<double> firstAudioMs;
  int silent = 0;
  for (const SpeakResult& r : results) {
    if (r.ok && r.firstAudioMs >= 0) {
      firstAudioMs.push_back(r.firstAudioMs);
    } else {
      ++silent;
    }
  }
  const Memory spoken = Sample(pid);

  clients.clear();
  for (int waited = 0; waited < 60000 && StatusValue(pid, "Threads:") > baseThreads; waited += 100) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
  const Memory closed = Sample(pid);
  const double keptMiB = MemoryFileMiB(pid);
  if (o.whatStays) {
    std::fprintf(stderr, "# %d channels, pacing %s: after the last close vs one channel open\n", channels,
                 pacing ? "on" : "off");
    PrintWhatStays(firstMappings, ResidentByMapping(pid));
  }
  double reopenMs = -1;
  {
    ChannelClient again;
    const Clock::time_point begun = Clock::now();
    if (again.Open(server.port(), o.voice)) reopenMs = Seconds(Clock::now() - begun) * 1000;
  }
  server.stop();

  const double perRss = channels > 1 ? MiB(all.rss - first.rss) / (channels - 1) : 0;
  const double perPss = channels > 1 ? MiB(all.pss - first.pss) / (channels - 1) : 0;
  std::printf("%5d %6s | %7.1f %7.1f %7.1f %7.1f %7.1f | %6.2f %6.2f | %7.1f %7.1f | %7.1f %7.1f %6d | %7.1f %+6.1f%% "
              "%+6.1f%% %6.1f | %7.1f\n",
              channels, pacing ? "on" : "off", MiB(base.rss), MiB(first.rss), MiB(all.rss), MiB(spoken.rss), MiB(spoken.pss), perRss,
              perPss, Percentile(openMs, 0.5), Percentile(openMs, 0.99), Percentile(firstAudioMs, 0.5),
              Percentile(firstAudioMs, 0.99), silent, MiB(closed.rss), PercentOver(closed.rss, first.rss),
              PercentOver(closed.anon, first.anon), keptMiB, reopenMs);
  std::fflush(stdout);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--what-stays") {
      o.whatStays = true;
    } else if (a == "--voice" && hasValue) {
      o.voice = argv[++i];
    } else if (a == "--server" && hasValue) {
      o.server = argv[++i];
    } else if (std::atoi(a.c_str()) > 0) {
      o.counts.push_back(std::atoi(a.c_str()));
    } else {
      return false;
    }
  }
  if (o.voice.empty()) o.voice = fs::exists(kDemo + "/voices/ita16/ita16.dsc") ? "itatxt16" : "tst16";
  return !o.counts.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr, "usage: server_voice_bench [--voice NAME] [--server PATH] [--what-stays] N...\n");
    return 2;
  }
  if (!fs::exists(kDemo + "/Data/" + o.voice + ".inf")) {
    std::fprintf(stderr, "server_voice_bench: no demo voice %s\n", o.voice.c_str());
    return 2;
  }
  // The engines find their data where the demo's do: the build's data root.
  setenv("KORVEX_DATA_ROOT", KVX_DATA_ROOT, 1);
  server_test::LinkEnglishData(Tree());
  std::printf("# %s, voice %s (demo/text/%s.txt), channels opened one after the other, then all speak once\n",
              o.server.c_str(), o.voice.c_str(), o.voice.c_str());
  std::printf("# memory in MiB (resident); per channel beyond the first: resident and proportional (Pss); files:\n"
              "# static data kept in memory files after the last close (not resident); reopen: one channel's\n"
              "# open after the last close\n");
  std::printf("# chan pacing |   none   first     all  spoken (Pss) | per-ch per-ch |  open p50 p99 ms | 1st audio p50 p99 "
              "silent | closed  vs 1st  (anon)  files | reopen ms\n");
  for (int n : o.counts) {
    for (bool pacing : {true, false}) {
      if (!RunOnce(o, n, pacing)) return 1;
    }
  }
  return 0;
}
