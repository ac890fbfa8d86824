/*
 * Acquires the client-library objects one after another: context, dispatcher, channel, lock.
 * open() stops at the first non-zero result and leaves the earlier objects held. close(), also run
 * by the destructor, releases whatever is held and ends with the server context, whose handle
 * closing the channel still needs.
 */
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
  if (address) return kvxCreateServerContext(2, kServerPort, address->c_str(), &m_server);
  return kvxCreateServerContext(0, 0, nullptr, &m_server);
}

int ServerContext::release() {
  if (m_server == nullptr) return 0;
  const int result = kvxReleaseServerContext(m_server);
  m_server = nullptr;
  return result;
}

ChannelSession::~ChannelSession() { close(); }

int ChannelSession::open(const std::optional<std::string>& address, const std::string& voice) {
  int result = m_server.connect(address);
  if (result != 0) return result;
  result = kvxCreateDispatcher(&m_dispatcher);
  if (result != 0) return result;
  unsigned long id = 0;
  result = kvxInitChannel(m_server.handle(), voice.c_str(), 0, 0, m_dispatcher, &id);
  if (result != 0) return result;
  // The id is kept before the lock is tried, so close() still closes the channel when locking
  // fails.
  m_channelId = id;
  return kvxLockChannel(m_server.handle(), id, nullptr, &m_channel);
}

// Each handle is cleared after its call whatever the result, so a second close() repeats nothing
// and returns 0.
int ChannelSession::close() {
  int first = 0;
  if (m_channel != nullptr) {
    keep_first(first, kvxUnlockChannel(m_channel));
    m_channel = nullptr;
  }
  if (m_channelId) {
    keep_first(first, kvxCloseChannel(m_server.handle(), *m_channelId));
    m_channelId.reset();
  }
  if (m_dispatcher != nullptr) {
    keep_first(first, kvxDeleteDispatcher(m_dispatcher));
    m_dispatcher = nullptr;
  }
  keep_first(first, m_server.release());
  return first;
}

}  // namespace kvx::wavegen
