#include "tools/wavegen/server_session.h"

namespace kvx::wavegen {

namespace {

// Keeps the first failure of a sequence of library calls.
void keep_first(int& first, int result) {
  if (first == 0) first = result;
}

}  // namespace

ServerContext::~ServerContext() { release(); }

int ServerContext::connect(const std::optional<std::string>& address) {
  release();
  if (address) return kvxCreateServerContext(2, kServerPort, address->c_str(), &server_);
  return kvxCreateServerContext(0, 0, nullptr, &server_);
}

int ServerContext::release() {
  if (server_ == nullptr) return 0;
  const int result = kvxReleaseServerContext(server_);
  server_ = nullptr;
  return result;
}

ChannelSession::~ChannelSession() { close(); }

int ChannelSession::open(const std::optional<std::string>& address, const std::string& voice) {
  int result = server_.connect(address);
  if (result != 0) return result;
  result = kvxCreateDispatcher(&dispatcher_);
  if (result != 0) return result;
  unsigned long id = 0;
  result = kvxInitChannel(server_.handle(), voice.c_str(), 0, 0, dispatcher_, &id);
  if (result != 0) return result;
  channel_id_ = id;
  return kvxLockChannel(server_.handle(), id, nullptr, &channel_);
}

int ChannelSession::close() {
  int first = 0;
  if (channel_ != nullptr) {
    keep_first(first, kvxUnlockChannel(channel_));
    channel_ = nullptr;
  }
  if (channel_id_) {
    keep_first(first, kvxCloseChannel(server_.handle(), *channel_id_));
    channel_id_.reset();
  }
  if (dispatcher_ != nullptr) {
    keep_first(first, kvxDeleteDispatcher(dispatcher_));
    dispatcher_ = nullptr;
  }
  keep_first(first, server_.release());
  return first;
}

}  // namespace kvx::wavegen
