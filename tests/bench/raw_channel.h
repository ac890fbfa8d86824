// A channel opened by hand on the request protocol (RawClient) with its
// notification connection (NotifyListener): what a client does that can be
// abandoned at any point, or that sends what the client library would not.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "client/wireproto.h"
#include "client/wirerecords.h"
#include "tests/bench/notify_listener.h"
#include "tests/bench/raw_client.h"

namespace server_test {

// The open parameters of a voice, as WP_OPEN carries them.
inline std::string OpenParams(const char* voice) {
  std::string image(kvx::wire::kOpenParamSize, '\0');
  EncodeOpenParam(MakeOpenParam(voice, 0, 0), reinterpret_cast<unsigned char*>(image.data()));
  return image;
}

// WP_NOTIFYPORT and WP_OPEN on voice, then the start report (WPN_STATUS) on
// the notification connection; nothing when a step failed or timed out.
inline std::optional<Notification> OpenRawChannel(RawClient& client, NotifyListener& notify, const char* voice,
                                                  int timeoutMs = 10000) {
  if (!client.Send(Request(WP_NOTIFYPORT, {}, notify.port())) || client.ReadBare(timeoutMs) != 1) return std::nullopt;
  if (!client.Send(Request(WP_OPEN, {OpenParams(voice)}, 1)) || client.ReadBare(timeoutMs) != 1) return std::nullopt;
  if (!notify.Accept(timeoutMs)) return std::nullopt;
  return notify.NextOf(WPN_STATUS, timeoutMs);
}

// The flow-control answer of a client that takes whatever audio comes: the
// running status and every free byte.
inline constexpr uint32_t kClientTakesAll = (2u << 24) | 0x00FFFFFFu;

// The engine channels running in the server (its information record).
inline uint32_t RunningChannels(int port) {
  RawClient probe(port);
  probe.Send(Request(WP_GETSERVERINFO));
  const auto info = probe.ReadFrame();
  return info ? kvx::get_le32(info->data() + 32) : 0xFFFFFFFF;
}

// Polls the running channels every 50 ms until there are n of them or
// timeoutMs passed.
inline bool WaitRunningChannels(int port, uint32_t n, int timeoutMs = 5000) {
  for (int waited = 0;; waited += 50) {
    if (RunningChannels(port) == n) return true;
    if (waited >= timeoutMs) return false;
    usleep(50000);
  }
}

// The audio bytes a channel sends until its text is done (WPN_TEXTDONE);
// nothing when the notifications stop or timeoutMs passes first.
inline std::optional<size_t> AudioUntilTextDone(NotifyListener& notify, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t bytes = 0;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    const auto n = notify.Next(static_cast<int>(left.count()));
    if (!n) return std::nullopt;
    if (n->id == WPN_TEXTDONE) return bytes;
    if (n->id == WPN_DATA && n->value == WPD_AUDIO) bytes += n->total - kvx::wire::kInBaseSize;
  }
}

// WP_SAYTEXT of text and its terminator; the server's answer, nothing when
// the request failed.
inline std::optional<int32_t> SayRaw(RawClient& client, const std::string& text, int timeoutMs = 5000) {
  const std::string item = text + std::string(1, '\0');
  if (!client.Send(Request(WP_SAYTEXT, {item}, 0, static_cast<uint32_t>(item.size())))) return std::nullopt;
  return client.ReadBare(timeoutMs);
}

}  // namespace server_test
