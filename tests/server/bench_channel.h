// What the server benchmarks (run by hand) share: the server's CPU and
// memory from /proc, percentiles, and the client end of one channel that
// speaks the request protocol by hand and answers the server's questions
// like the client library does (running, 16000 bytes free).
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "client/wirerecords.h"
#include "tests/bench/raw_channel.h"

namespace server_bench {

using namespace server_test;
using namespace kvx::wire;
using Clock = std::chrono::steady_clock;

constexpr int kStepTimeoutMs = 60000;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// --------------------------------------------------------------- the server

// CPU seconds (user + system) of /proc/<pid>/stat or /proc/<pid>/task/<tid>/stat.
inline double CpuSeconds(const std::string& statPath) {
  std::ifstream in(statPath);
  std::string line;
  if (!std::getline(in, line)) return 0;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Fields from the state (3rd) on: utime is the 14th, stime the 15th.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline long StatusValue(pid_t pid, const char* key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(status, line)) {
    if (line.compare(0, n, key) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
  }
  return -1;
}

// The threads of the process whose name begins with prefix (the server's
// client loops are "kvx-loop-N").
inline std::vector<pid_t> ThreadsNamed(pid_t pid, const std::string& prefix) {
  std::vector<pid_t> found;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(tasks + "/" + entry->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name) && name.compare(0, prefix.size(), prefix) == 0) {
      found.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
  }
  closedir(dir);
  return found;
}

struct ServerSample {
  double cpu = 0;               // whole process
  double mainCpu = 0;           // main thread (accepts, console)
  std::vector<double> loopCpu;  // each client loop thread
};

inline ServerSample SampleServer(pid_t pid, const std::vector<pid_t>& loops) {
  const std::string base = "/proc/" + std::to_string(pid);
  ServerSample sample{CpuSeconds(base + "/stat"), CpuSeconds(base + "/task/" + std::to_string(pid) + "/stat"), {}};
  for (pid_t tid : loops) sample.loopCpu.push_back(CpuSeconds(base + "/task/" + std::to_string(tid) + "/stat"));
  return sample;
}

// -------------------------------------------------------------- a channel

// A client's answer to a notification that waits for one: running with
// 16000 bytes free to the flow-control questions, 0 to the others.
inline uint32_t ClientAnswer(uint32_t id) {
  if (id == WPN_FREESPACESTATUS) return (kFlowRunning << 24) | kDefaultFreeSpace;
  if (id == WPN_FREESPACE) return kDefaultFreeSpace;
  if (id == WPN_GETSTATUS) return kFlowRunning;
  return 0;
}

// The client end of one channel: its request connection and the
// notification connection the server makes back to it.
class ChannelClient {
 public:
  ChannelClient() {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    m_port = BindLoopback(m_listen);
    listen(m_listen, 1);
  }
  ~ChannelClient() {
    if (m_notify >= 0) close(m_notify);
    if (m_listen >= 0) close(m_listen);
  }
  ChannelClient(const ChannelClient&) = delete;
  ChannelClient& operator=(const ChannelClient&) = delete;

  // Opens the channel on the voice; false on any refusal.
  bool Open(int serverPort, const std::string& voice) {
    m_request = std::make_unique<RawClient>(serverPort);
    if (!m_request->connected()) return false;
    const std::string open = OpenParams(voice.c_str());
    if (!m_request->Send(Request(WP_NOTIFYPORT, {}, static_cast<uint32_t>(m_port))) ||
        m_request->ReadBare(kStepTimeoutMs) != 1) {
      return false;
    }
    if (!m_request->Send(Request(WP_OPEN, {open}, 1)) || m_request->ReadBare(kStepTimeoutMs) != 1) return false;
    pollfd p{m_listen, POLLIN, 0};
    if (poll(&p, 1, kStepTimeoutMs) <= 0) return false;
    m_notify = accept(m_listen, nullptr, nullptr);
    if (m_notify < 0) return false;
    // The server connects back once: without the listener a channel holds
    // two descriptors, so that a run of 8000 fits a limit of 20000.
    close(m_listen);
    m_listen = -1;
    // The engine has started when the server reports status 1.
    for (;;) {
      const Frame f = Next(kStepTimeoutMs);
      if (!f.ok) return false;
      if (f.id == WPN_STATUS) return f.lparam == 1;
    }
  }

  // The connections, for a caller that serves them itself once open.
  int request_fd() const { return m_request ? m_request->fd() : -1; }
  int notify_fd() const { return m_notify; }

  bool Say(const std::string& text) { return SayRaw(*m_request, text, kStepTimeoutMs).has_value(); }

  struct Frame {
    bool ok = false;       // false: time-out, error or end of the connection
    bool timedOut = false;
    uint32_t id = 0;
    uint32_t kind = 0;
    uint32_t dataLength = 0;
    int32_t lparam = 0;
  };

  // The next notification, answered when the server waits for an answer.
  Frame Next(int timeoutMs) {
    Frame f;
    unsigned char head[kInHeaderSize];
    pollfd p{m_notify, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) == 0) {
      f.timedOut = true;
      return f;
    }
    if (!ReceiveExactly(m_notify, head, sizeof head, kStepTimeoutMs)) return f;
    const uint32_t total = kvx::get_le32(head + kInTotal);
    if (total < kInBaseSize || total > kMaxInFrameTotal) return f;
    m_body.resize(total - kInHeaderSize);
    if (!ReceiveExactly(m_notify, m_body.data(), m_body.size(), kStepTimeoutMs)) return f;
    f.id = kvx::get_le32(head + kInId);
    f.kind = kvx::get_le32(head + kInValue);
    f.dataLength = total - kInBaseSize;
    f.lparam = kvx::get_le32s(head + kInLparam);
    if ((kvx::get_le32(head + kInFlags) & 3) == 0 && !Answer(f.id)) return f;
    f.ok = true;
    return f;
  }

 private:
  bool Answer(uint32_t id) {
    unsigned char answer[4];
    kvx::put_le32(answer, ClientAnswer(id));
    return send(m_notify, answer, sizeof answer, MSG_NOSIGNAL) == sizeof answer;
  }

  int m_listen = -1;
  int m_port = 0;
  int m_notify = -1;
  std::unique_ptr<RawClient> m_request;
  std::vector<unsigned char> m_body;
};


// A memory figure of the process in KiB, from /proc/<pid>/smaps_rollup
// ("Rss:", "Pss:"); -1 when it cannot be read.
inline long RollupKiB(pid_t pid, const char* key) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(rollup, line)) {
    if (line.compare(0, n, key) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
  }
  return -1;
}

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace server_bench
