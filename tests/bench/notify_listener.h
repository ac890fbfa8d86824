// The client's side of a notification connection in tests: a listening
// socket on loopback whose port goes into WP_NOTIFYPORT, and the frames the
// server sends on it.
#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/byteio.h"
#include "client/wireproto.h"
#include "tests/bench/loopback.h"

namespace server_test {

struct Notification {
  uint32_t id = 0;
  uint32_t value = 0;  // the data kind of WPN_DATA (WPD_AUDIO ...)
  int32_t wparam = 0;
  int32_t lparam = 0;
  uint32_t flags = 0;
  uint32_t total = 0;
  std::vector<unsigned char> bytes;  // the whole frame as it arrived
};

class NotifyListener {
 public:
  NotifyListener() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    port_ = BindLoopback(listen_);
    listen(listen_, 4);
  }
  ~NotifyListener() {
    if (peer_ >= 0) close(peer_);
    close(listen_);
  }
  NotifyListener(const NotifyListener&) = delete;
  NotifyListener& operator=(const NotifyListener&) = delete;

  uint32_t port() const { return static_cast<uint32_t>(port_); }
  // The answer given to notifications that wait for one (0 by default).
  void SetAnswer(uint32_t answer) { answer_ = answer; }

  bool Accept(int timeoutMs = 10000) {
    pollfd p{listen_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    peer_ = accept(listen_, nullptr, nullptr);
    return peer_ >= 0;
  }

  // The next notification (answered with 0 when it asks for an answer).
  std::optional<Notification> Next(int timeoutMs = 10000) {
    std::vector<unsigned char> head(kvx::wire::kInBaseSize);
    if (!ReceiveExactly(peer_, head.data(), 4, timeoutMs)) return std::nullopt;
    const uint32_t total = kvx::get_le32(head.data());
    if (total < kvx::wire::kInBaseSize || total > kvx::wire::kMaxInFrameTotal) return std::nullopt;
    std::vector<unsigned char> frame(total);
    std::memcpy(frame.data(), head.data(), 4);
    if (!ReceiveExactly(peer_, frame.data() + 4, total - 4, timeoutMs)) return std::nullopt;
    Notification n;
    n.total = total;
    n.id = kvx::get_le32(frame.data() + kvx::wire::kInId);
    n.value = kvx::get_le32(frame.data() + kvx::wire::kInValue);
    n.wparam = kvx::get_le32s(frame.data() + kvx::wire::kInWparam);
    n.lparam = kvx::get_le32s(frame.data() + kvx::wire::kInLparam);
    n.flags = kvx::get_le32(frame.data() + kvx::wire::kInFlags);
    if ((n.flags & 3) == 0) {
      unsigned char answer[4];
      kvx::put_le32(answer, answer_);
      send(peer_, answer, 4, MSG_NOSIGNAL);
    }
    n.bytes = std::move(frame);
    return n;
  }

  // Skips notifications until one with id arrives.
  std::optional<Notification> NextOf(uint32_t id, int timeoutMs = 10000) {
    for (;;) {
      auto n = Next(timeoutMs);
      if (!n || n->id == id) return n;
    }
  }

 private:
  int listen_ = -1;
  int peer_ = -1;
  int port_ = 0;
  uint32_t answer_ = 0;
};

}  // namespace server_test
