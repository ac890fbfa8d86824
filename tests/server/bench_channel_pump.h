// The client side of many open channels driven by a few threads: each
// thread waits on its channels' request and notification connections
// together (epoll) and reads whatever arrived, so that thousands of channels
// cost the benchmark a few threads instead of one thread each (one thread per
// channel, woken for every notification, took as much of the machine as the
// server it measured).
//
// Each channel keeps one text in flight: it says the text, answers the
// server's free-space questions like the client library does (running,
// 16000 bytes free), and says the text again once the server reports it
// done. What it records is left to the caller (ChannelEvents).
#pragma once

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_channel.h"

namespace server_bench {

// What a pumped channel reports; called on the pump's thread.
class ChannelEvents {
 public:
  virtual ~ChannelEvents() = default;
  // A text was said at `said` (its request sent).
  virtual void OnSaid(size_t channel, Clock::time_point said) = 0;
  // The server replied to a text's request at `at`.
  virtual void OnReplied(size_t channel, Clock::time_point at) = 0;
  // An audio block of `bytes` bytes arrived at `at`; data: its bytes.
  virtual void OnAudio(size_t channel, uint32_t bytes, Clock::time_point at, const unsigned char* data) = 0;
  // The channel's connection failed: it is left alone from then on.
  virtual void OnLost(size_t channel) = 0;
};

class ChannelPump {
 public:
  // channels: open channels (their descriptors become non-blocking), each
  // known to the events by its position in the list.
  ChannelPump(std::vector<ChannelClient*> channels, std::vector<size_t> ids, const std::string& text,
              ChannelEvents* events)
      : m_epoll(epoll_create1(EPOLL_CLOEXEC)), m_events(events) {
    const std::string item = text + std::string(1, '\0');
    m_say = Request(WP_SAYTEXT, {item}, 0, static_cast<uint32_t>(item.size()));
    m_channels.resize(channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
      Channel& c = m_channels[i];
      c.id = ids[i];
      c.request = channels[i]->request_fd();
      c.notify = channels[i]->notify_fd();
      c.in.resize(kvx::wire::kInBaseSize + 16 * 1024);
      Watch(c.request, i, false);
      Watch(c.notify, i, true);
    }
  }
  ~ChannelPump() {
    if (m_epoll >= 0) close(m_epoll);
  }
  ChannelPump(const ChannelPump&) = delete;
  ChannelPump& operator=(const ChannelPump&) = delete;

  // Says the first text on every channel, then serves them until stop is set.
  // With a spread, the first texts are said one after the other over that
  // time instead of all at once (each channel's own offset, by its position
  // among `total` channels), as independent clients would begin; the texts
  // that follow keep those offsets.
  void Run(const std::atomic<bool>& stop, Clock::duration spread = {}, size_t total = 0) {
    const Clock::time_point begun = Clock::now();
    const size_t among = std::max(total, m_channels.size());
    const auto firstDue = [&](size_t i) {
      return begun + spread * static_cast<int64_t>(m_channels[i].id) / static_cast<int64_t>(among);
    };
    size_t unsaid = 0;  // channels [unsaid, size) have not said their first text
    epoll_event ready[256];
    while (!stop.load()) {
      const Clock::time_point now = Clock::now();
      for (; unsaid < m_channels.size() && firstDue(unsaid) <= now; ++unsaid) {
        if (!Say(unsaid)) Lose(unsaid);
      }
      int timeoutMs = 100;
      if (unsaid < m_channels.size()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(firstDue(unsaid) - now).count();
        timeoutMs = static_cast<int>(std::clamp<int64_t>(wait, 0, 100));
      }
      const int n = epoll_wait(m_epoll, ready, 256, timeoutMs);
      for (int k = 0; k < n; ++k) {
        const size_t i = static_cast<size_t>(ready[k].data.u64 >> 1);
        Channel& c = m_channels[i];
        if (c.lost) continue;
        const bool ok = (ready[k].data.u64 & 1) != 0 ? ReadNotifications(i) : ReadReply(c);
        if (!ok) Lose(i);
      }
    }
  }

 private:
  struct Channel {
    size_t id = 0;
    int request = -1;
    int notify = -1;
    bool lost = false;
    size_t replyBytes = 0;  // of the Says' 4-byte replies still to come
    int replyPart = 0;      // bytes of the reply being read
    std::vector<unsigned char> in;
    size_t used = 0;
  };

  void Watch(int fd, size_t index, bool notify) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = (static_cast<uint64_t>(index) << 1) | (notify ? 1 : 0);
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
  }

  void Lose(size_t i) {
    Channel& c = m_channels[i];
    c.lost = true;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.request, nullptr);
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.notify, nullptr);
    m_events->OnLost(c.id);
  }

  // Small frames on a connection with room: anything but a whole send is a
  // failure.
  static bool SendAll(int fd, const void* bytes, size_t n) {
    return send(fd, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(n);
  }

  bool Say(size_t i) {
    Channel& c = m_channels[i];
    const Clock::time_point said = Clock::now();
    if (!SendAll(c.request, m_say.data(), m_say.size())) return false;
    // The text may be done before its reply is read: replies add up.
    c.replyBytes += 4;
    m_events->OnSaid(c.id, said);
    return true;
  }

  bool ReadReply(Channel& c) {
    unsigned char replies[64];
    const ssize_t n = recv(c.request, replies, std::min(sizeof replies, c.replyBytes), MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) return false;  // the server closed, or sent what was not asked
    c.replyBytes -= static_cast<size_t>(n);
    for (ssize_t k = 0; k < n; ++k) {
      if (++c.replyPart == 4) {
        c.replyPart = 0;
        m_events->OnReplied(c.id, Clock::now());
      }
    }
    return true;
  }

  // Reads what arrived and handles every whole frame; false when the
  // connection failed or sent something that is no frame.
  bool ReadNotifications(size_t i) {
    Channel& c = m_channels[i];
    for (;;) {
      if (c.used == c.in.size()) c.in.resize(c.in.size() * 2);
      const ssize_t n = recv(c.notify, c.in.data() + c.used, c.in.size() - c.used, MSG_DONTWAIT);
      if (n == 0) return false;
      if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      c.used += static_cast<size_t>(n);
      if (!HandleFrames(i)) return false;
    }
  }

  bool HandleFrames(size_t i) {
    Channel& c = m_channels[i];
    size_t at = 0;
    bool textDone = false;
    const Clock::time_point now = Clock::now();
    while (c.used - at >= kvx::wire::kInHeaderSize) {
      const unsigned char* head = c.in.data() + at;
      const uint32_t total = kvx::get_le32(head + kInTotal);
      if (total < kInBaseSize || total > kMaxInFrameTotal) return false;
      if (c.used - at < total) {
        if (c.in.size() < total) c.in.resize(total);
        break;
      }
      const uint32_t id = kvx::get_le32(head + kInId);
      if ((kvx::get_le32(head + kInFlags) & 3) == 0 && !Answer(c.notify, id)) return false;
      if (id == WPN_DATA && kvx::get_le32(head + kInValue) == WPD_AUDIO) {
        m_events->OnAudio(c.id, total - static_cast<uint32_t>(kInBaseSize), now, head + kInHeaderSize);
      }
      textDone = textDone || id == WPN_TEXTDONE;
      at += total;
    }
    std::memmove(c.in.data(), c.in.data() + at, c.used - at);
    c.used -= at;
    return !textDone || Say(i);
  }

  static bool Answer(int fd, uint32_t id) {
    unsigned char answer[4];
    kvx::put_le32(answer, ClientAnswer(id));
    return SendAll(fd, answer, sizeof answer);
  }

  int m_epoll;
  ChannelEvents* m_events;
  std::vector<unsigned char> m_say;
  std::vector<Channel> m_channels;
};

}  // namespace server_bench
