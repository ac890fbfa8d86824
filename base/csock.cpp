/*
 * Runs one stream socket from creation to close, keeping its descriptor, mode, own address and
 * last error in the object. A server calls Create, PrepareToListen and Accept; a client calls
 * Create and Connect; both ends then use Send, SendParts and Receive. System errors are converted
 * to the class's own codes before they are stored. Failures while setting up a connection can also
 * be printed, while those of sending and receiving are only stored.
 */
#include "base/csock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace {

// Bind passes this size to the system and Attach copies as many bytes from the caller's address.
static_assert(sizeof(sockaddr_in) == 16, "the own address is a 16-byte IPv4 socket address");

// Random part of the pause after a failed connection attempt, 0..299 ms.
int RandomPauseMs() {
  // Each thread seeds its own engine once, so concurrent callers share no state and need no lock.
  thread_local std::minstd_rand engine(std::random_device{}());
  return std::uniform_int_distribution<int>(0, 299)(engine);
}

// Resolves host (dotted address or name) to an IPv4 address.
bool ResolveHost(const char* host, in_addr* out) {
  if (host == nullptr) return false;
  // A dotted address is converted directly; only other names cost a resolver lookup.
  if (inet_pton(AF_INET, host, out) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // The hints restrict the answer to IPv4, which makes the cast to sockaddr_in below valid; only
  // the first address found is used.
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  *out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

}  // namespace

CSock::CSock(CDispatch* dispatcher, int port, int family, int verbose)
    : m_dispatcher(dispatcher), m_port(port), m_family(family), m_verbose(verbose) {
  m_address.sin_family = static_cast<sa_family_t>(family);
  m_address.sin_port = htons(static_cast<uint16_t>(port));
  m_address.sin_addr.s_addr = htonl(INADDR_ANY);
}

CSock::CSock(int fd, ClientServerMode mode, int verbose) : m_verbose(verbose) {
  Attach(fd, nullptr, mode);
}

CSock::~CSock() {
  if (m_fd < 0) return;
  Shutdown(SHUT_RDWR);
  // Must come before close: once closed, the number can be given to a new descriptor, and the
  // removal would then hit that one.
  if (m_dispatcher != nullptr) m_dispatcher->RemoveDispatch(m_fd);
  close(m_fd);
}

int CSock::ConvertErrno(int err) {
  switch (err) {
    case 0:
      return 0;
    case EAGAIN:
      return SOCK_ERR_WOULDBLOCK;
    case EPIPE:
    case ECONNRESET:
      return SOCK_ERR_CONNRESET;
    case EMSGSIZE:
      return SOCK_ERR_MSGSIZE;
    case ENOPROTOOPT:
      return SOCK_ERR_NOPROTOOPT;
    default:
      return SOCK_ERR_FAILED;
  }
}

void CSock::ErrorMessage(const char* text, unsigned long err) {
  if (!m_verbose) return;
  char description[128];
  // This form of strerror_r returns the text and may leave the buffer unused, so the returned
  // pointer is what gets printed.
  const char* what = strerror_r(static_cast<int>(err), description, sizeof description);
  char message[256];
  std::snprintf(message, sizeof message, "[%s] : %s Errno=%ld", text != nullptr ? text : "Unknown Error", what,
                static_cast<long>(err));
  std::printf("%s\n", message);
  std::fflush(stdout);
}

// Takes the error as a value, because the printing done here may itself change errno.
void CSock::Fail(const char* text, int err) {
  m_lastError = ConvertErrno(err);
  ErrorMessage(text, static_cast<unsigned long>(err));
}

int CSock::Create() {
  // The return value is this field, so an error left from an earlier call has to be cleared first.
  m_lastError = 0;
  m_fd = socket(m_family, SOCK_STREAM, 0);
  if (m_fd < 0) Fail("CSock::create() : error ", errno);
  return m_lastError;
}

int CSock::Bind(sockaddr* addr) {
  if (m_bound) return 1;
  const sockaddr* target = addr != nullptr ? addr : reinterpret_cast<const sockaddr*>(&m_address);
  if (bind(m_fd, target, sizeof(sockaddr_in)) != 0) {
    Fail("Sockets error could not bind to specified address", errno);
    return 0;
  }
  m_bound = 1;
  // Port 0 lets the system choose, so the real port is known only after the bind and is read back
  // here.
  if (m_port == 0 && !ReadLocalAddress()) {
    Fail("Can't getsockname after bind", errno);
    return 0;
  }
  return 1;
}

bool CSock::ReadLocalAddress() {
  socklen_t len = sizeof m_address;
  if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&m_address), &len) != 0) return false;
  m_port = ntohs(m_address.sin_port);
  return true;
}

int CSock::PrepareToListen(int backlog) {
  // Bind returns 1 for a socket that is already bound, so an address bound earlier by the caller
  // is kept.
  if (m_fd < 0 || !Bind(nullptr)) return 0;
  if (listen(m_fd, backlog) != 0) {
    Fail("Sockets error could not listen", errno);
    return 0;
  }
  m_mode = CSM_LISTENING;
  return 1;
}

int CSock::Accept(CSock& client) {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  const int fd = accept(m_fd, reinterpret_cast<sockaddr*>(&peer), &len);
  if (fd < 0) {
    Fail("Accept Error", errno);
    return 0;
  }
  client.m_fd = fd;
  client.m_mode = CSM_CONNECTED;
  client.m_address = peer;
  return 1;
}

int CSock::Connect(const char* host, int port) {
  // A socket that is connected or listening is refused here, before any bind or name lookup.
  if (m_mode != CSM_NOT_CONNECTED || m_fd < 0) return -1;
  // A socket made for a local port of its own is bound to it first. Any
  // other takes the port the connection gets: a bind to port 0 would search
  // the whole local range for a port no other socket holds, which costs
  // the kernel more with every connection and closed connection the
  // machine keeps, while the connection may share a port with others.
  if (m_port != 0 && !Bind(nullptr)) return -1;
  in_addr address{};
  if (!ResolveHost(host, &address)) return -2;

  sockaddr_in peer{};
  peer.sin_family = static_cast<sa_family_t>(m_family);
  peer.sin_port = htons(static_cast<uint16_t>(port));
  peer.sin_addr = address;

  constexpr int kAttempts = 3;
  int err = 0;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (connect(m_fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
      m_mode = CSM_CONNECTED;
      ReadLocalAddress();
      return 0;
    }
    // Saved at once, since the pause may change errno; after the loop it holds the error of the
    // last attempt.
    err = errno;
    // The pause grows with the attempt: 200 to 499 ms after the first, 400 to 699 after the second
    // and 600 to 899 after the third. A call that fails three times therefore blocks its thread
    // for at least 1200 ms, besides the time spent in connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt + RandomPauseMs()));
  }
  Fail("Sockets error could not connect specified address", err);
  return -3;
}

int CSock::Send(const char* data, int len, int flags) {
  if (data == nullptr) return -1;
  // With len -1 the text "abc" goes out as 4 bytes, its NUL included.
  if (len == -1) len = static_cast<int>(std::strlen(data)) + 1;
  if (len < 0) return -1;
  // With MSG_NOSIGNAL a broken connection comes back as EPIPE, stored as SOCK_ERR_CONNRESET,
  // instead of raising SIGPIPE. Fewer than len bytes may be taken, and the caller has to send the
  // rest.
  const ssize_t sent = send(m_fd, data, static_cast<size_t>(len), flags | MSG_NOSIGNAL);
  if (sent < 0) {
    m_lastError = ConvertErrno(errno);
    return -1;
  }
  return static_cast<int>(sent);
}

int CSock::SendParts(const iovec* parts, int count, int flags) {
  if (parts == nullptr || count <= 0) return -1;
  msghdr message{};
  // The msghdr field is not const, but sendmsg only reads the pieces, so the cast changes nothing
  // for the caller.
  message.msg_iov = const_cast<iovec*>(parts);
  message.msg_iovlen = static_cast<size_t>(count);
  const ssize_t sent = sendmsg(m_fd, &message, flags | MSG_NOSIGNAL);
  if (sent < 0) {
    m_lastError = ConvertErrno(errno);
    return -1;
  }
  // A short count can end in the middle of a piece, so a caller that continues must work out the
  // piece and offset from it.
  return static_cast<int>(sent);
}

int CSock::Receive(char* buf, int size, int flags) {
  if (buf == nullptr || size <= 0) return -1;
  const ssize_t got = recv(m_fd, buf, static_cast<size_t>(size), flags);
  if (got < 0) {
    m_lastError = ConvertErrno(errno);
    return -1;
  }
  // Sizes below 1 were refused above, so on a stream 0 bytes means that the peer has ended its
  // sending side, not that nothing was asked for.
  if (got == 0) {
    m_lastError = SOCK_ERR_CONNRESET;
    return -1;
  }
  return static_cast<int>(got);
}

int CSock::Shutdown(int how) {
  if (m_fd < 0) return 0;
  // This ends traffic but leaves the descriptor open; closing it is left to the destructor.
  const int rc = shutdown(m_fd, how);
  if (rc != 0) m_lastError = ConvertErrno(errno);
  return rc;
}

int CSock::Attach(int fd, sockaddr* addr, ClientServerMode mode) {
  // Descriptor and mode are taken over before the address is read, so they stay set even when the
  // result is 0.
  m_fd = fd;
  m_mode = mode;
  if (addr != nullptr) {
    std::memcpy(&m_address, addr, sizeof m_address);
    return 1;
  }
  socklen_t len = sizeof m_address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&m_address), &len) != 0) {
    Fail("Can't attach to specified socket", errno);
    return 0;
  }
  return 1;
}

int CSock::Detach(sockaddr_in* addr) {
  const int fd = m_fd;
  m_fd = -1;
  if (addr != nullptr) *addr = m_address;
  return fd;
}

int CSock::GetPeerName(sockaddr* addr, int* len) {
  // On entry *len is the room in addr, on return the size of the address.
  socklen_t size = len != nullptr ? static_cast<socklen_t>(*len) : sizeof(sockaddr_in);
  if (getpeername(m_fd, addr, &size) != 0) {
    m_lastError = ConvertErrno(errno);
    return 0;
  }
  if (len != nullptr) *len = static_cast<int>(size);
  return 1;
}

int CSock::SetSockOpt(int level, int name, const void* value, int len) {
  if (setsockopt(m_fd, level, name, value, static_cast<socklen_t>(len)) != 0) {
    m_lastError = ConvertErrno(errno);
    return 0;
  }
  return 1;
}

int CSock::GetSockOpt(int level, int name, void* value, int* len) {
  if (len == nullptr) return 0;
  // Here too *len goes in as the room at value and comes out as the size of the option; on failure
  // it is unchanged.
  socklen_t size = static_cast<socklen_t>(*len);
  if (getsockopt(m_fd, level, name, value, &size) != 0) {
    m_lastError = ConvertErrno(errno);
    return 0;
  }
  *len = static_cast<int>(size);
  return 1;
}

int CSock::AsyncSelect(CSelectNotif* target, long events) {
  if (m_dispatcher == nullptr || m_fd < 0) return -1;
  return m_dispatcher->AsyncSelect(m_fd, target, events);
}
