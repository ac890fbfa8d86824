// A client of the server that speaks the request protocol by hand, so that
// tests can send what no well-behaved client sends.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "client/outframe.h"
#include "client/wireproto.h"
#include "tests/bench/loopback.h"

namespace server_test {

// A request frame as the client library builds it.
inline std::vector<unsigned char> Request(uint32_t code, std::vector<std::string> items = {}, uint32_t word16 = 0,
                                          uint32_t word24 = 0) {
  COutFrame out;
  out.Clear();
  out.SetWord(kvx::wire::kReqCode, code);
  out.SetWord(kvx::wire::kReqWord16, word16);
  out.SetWord(kvx::wire::kReqWord24, word24);
  for (const std::string& item : items) out.AddData(item.data(), item.size());
  const auto* frame = reinterpret_cast<const unsigned char*>(out.GetWPTrm());
  return {frame, frame + out.Total()};
}

class RawClient {
 public:
  explicit RawClient(int port) : fd_(ConnectLoopback(port)) {}
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  bool Send(const std::vector<unsigned char>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }

  // Reads exactly n bytes within the time-out.
  std::optional<std::vector<unsigned char>> Read(size_t n, int timeoutMs = 5000) {
    std::vector<unsigned char> bytes(n);
    if (!ReceiveExactly(fd_, bytes.data(), n, timeoutMs)) return std::nullopt;
    return bytes;
  }

  // A bare 4-byte reply.
  std::optional<int32_t> ReadBare(int timeoutMs = 5000) {
    const auto bytes = Read(4, timeoutMs);
    if (!bytes) return std::nullopt;
    return static_cast<int32_t>(kvx::get_le32(bytes->data()));
  }

  // A reply frame: its data, or nothing.
  std::optional<std::vector<unsigned char>> ReadFrame(int timeoutMs = 5000) {
    const auto head = Read(kvx::wire::kInBaseSize - 4, timeoutMs);
    if (!head) return std::nullopt;
    const uint32_t total = kvx::get_le32(head->data());
    const auto rest = Read(total - head->size(), timeoutMs);
    if (!rest) return std::nullopt;
    std::vector<unsigned char> frame(*head);
    frame.insert(frame.end(), rest->begin(), rest->end());
    return std::vector<unsigned char>(frame.begin() + kvx::wire::kInHeaderSize, frame.end() - 4);
  }

  // True when the server closed the connection within the time-out.
  bool ClosedByServer(int timeoutMs = 5000) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char byte;
    return recv(fd_, &byte, 1, 0) <= 0;
  }

 private:
  int fd_;
};

}  // namespace server_test
