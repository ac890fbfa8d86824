// The client-library objects of one wavegen run: the server context, the
// dispatcher and one locked channel. Whatever is still held when the
// session goes away is released in the library's order.
#pragma once

#include <optional>
#include <string>

#include "client/kvxapi.h"

namespace kvx::wavegen {

// The port wavegen uses with an explicit server address.
inline constexpr int kServerPort = 6666;

class ServerContext {
 public:
  ServerContext() = default;
  ~ServerContext();
  ServerContext(const ServerContext&) = delete;
  ServerContext& operator=(const ServerContext&) = delete;

  // Connects to the server at address (port 6666), or to the server of
  // kvxapi.conf without one. The library's result: 0 when the server
  // answered.
  int connect(const std::optional<std::string>& address);
  // Releases the context; the library's result.
  int release();

  HSERVER handle() const { return m_server; }

 private:
  HSERVER m_server = nullptr;
};

class ChannelSession {
 public:
  ChannelSession() = default;
  ~ChannelSession();
  ChannelSession(const ChannelSession&) = delete;
  ChannelSession& operator=(const ChannelSession&) = delete;

  // Connects, creates the dispatcher, opens a channel on the voice and
  // locks it. The first library result that is not 0, or 0.
  int open(const std::optional<std::string>& address, const std::string& voice);

  // Unlocks and closes the channel, deletes the dispatcher and releases the
  // context. The first library result that is not 0, or 0.
  int close();

  HCHANNEL channel() const { return m_channel; }

 private:
  ServerContext m_server;
  HDISPATCH m_dispatcher = nullptr;
  std::optional<unsigned long> m_channelId;
  HCHANNEL m_channel = nullptr;
};

}  // namespace kvx::wavegen
