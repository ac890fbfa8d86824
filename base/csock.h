// One TCP socket: creation, binding, listening, accepting, connecting with
// retries, sending and receiving, with error codes in the style of the
// Windows socket library.
//
// The same source is built into the server (KVX_BASE_SERVER_BUILD) and into
// the client library (KVX_BASE_CLIENT_BUILD); the builds differ only in the
// numbers of the would-block and connection-reset codes. A CSock belongs to
// one thread at a time and takes no lock.
#pragma once

#include <netinet/in.h>
#include <sys/uio.h>
#include <sys/socket.h>

#include <cstdint>

#include "base/dispatch.h"

#if defined(KVX_BASE_SERVER_BUILD) == defined(KVX_BASE_CLIENT_BUILD)
#error "define exactly one of KVX_BASE_SERVER_BUILD and KVX_BASE_CLIENT_BUILD"
#endif

// Codes kept as a socket's last error (GetLastError), 0 meaning none.
#if defined(KVX_BASE_CLIENT_BUILD)
inline constexpr int SOCK_ERR_WOULDBLOCK = 10035;
inline constexpr int SOCK_ERR_CONNRESET = 10054;
#else
inline constexpr int SOCK_ERR_WOULDBLOCK = 11;
inline constexpr int SOCK_ERR_CONNRESET = 104;
#endif
inline constexpr int SOCK_ERR_MSGSIZE = 10040;
inline constexpr int SOCK_ERR_NOPROTOOPT = 10042;
// Any other failure of the system (the errno has no code of its own).
inline constexpr int SOCK_ERR_FAILED = -1;

enum ClientServerMode {
  CSM_NOT_CONNECTED = 0,
  CSM_CONNECTED = 1,  // by Connect, or accepted
  CSM_LISTENING = 2,
};

class CSock {
 public:
  // No descriptor yet; the own address is (family, port, any address). The
  // socket registers with dispatcher (may be null). Verbose sockets print
  // their failures on standard output.
  explicit CSock(CDispatch* dispatcher = nullptr, int port = 0, int family = AF_INET, int verbose = 0);
  // Wraps an open descriptor (no dispatcher).
  CSock(int fd, ClientServerMode mode, int verbose);
  // Shuts an open descriptor down, leaves the dispatcher and closes it.
  ~CSock();

  CSock(const CSock&) = delete;
  CSock& operator=(const CSock&) = delete;

  // Opens a stream socket; returns the last error, 0 when it was created.
  int Create();
  // 1 bound (also when already bound), 0 failed. addr null means the own
  // address; with port 0 the chosen address and port are read back.
  int Bind(sockaddr* addr);
  // Binds when needed and listens: 1, or 0 on failure.
  int PrepareToListen(int backlog);
  // 1 with client holding the new connection, 0 failed.
  int Accept(CSock& client);
  // 0 connected; -1 no descriptor, already connected or listening, or
  // cannot be bound; -2 unknown host; -3 no connection after three
  // attempts. Only a socket made with a local port is bound before it
  // connects; the local address and port are read back once connected.
  int Connect(const char* host, int port);
  // Bytes sent or -1; len -1 sends the text with its terminating NUL. The
  // broken-pipe signal is always suppressed.
  int Send(const char* data, int len, int flags);
  // Sends the pieces in order as one stream of bytes (one system call):
  // bytes sent, or -1. The broken-pipe signal is always suppressed.
  int SendParts(const iovec* parts, int count, int flags);
  // Bytes received, or -1 on failure and when the peer closed the
  // connection (last error SOCK_ERR_CONNRESET).
  int Receive(char* buf, int size, int flags);
  // 0 when no descriptor is open, else the system call's result.
  int Shutdown(int how);
  // Adopts fd and mode; the own address is copied from addr (16 bytes) or
  // read from the descriptor. 1, or 0 when that read fails.
  int Attach(int fd, sockaddr* addr, ClientServerMode mode);
  // Returns the descriptor and forgets it, so that the destructor neither
  // unregisters nor closes it. Copies the own address out when addr is set.
  int Detach(sockaddr_in* addr);
  // 1 with the peer's address (len null means 16), 0 on failure.
  int GetPeerName(sockaddr* addr, int* len);
  int SetSockOpt(int level, int name, const void* value, int len);
  int GetSockOpt(int level, int name, void* value, int* len);
  // Registers the descriptor with the socket's dispatcher: 0, or -1 when
  // there is no dispatcher or no descriptor.
  int AsyncSelect(CSelectNotif* target, long events);

  int GetLastError() const { return m_lastError; }
  // The open descriptor, -1 when none.
  int Descriptor() const { return m_fd; }
  void SetVerbose(int verbose) { m_verbose = verbose; }
  int GetPortNumber() const { return m_port; }
  // The IPv4 address of the own address, in network order.
  uint32_t GetInterfaceAddress() const { return m_address.sin_addr.s_addr; }

  // Verbose sockets only: prints "[text] : description Errno=err" on
  // standard output.
  void ErrorMessage(const char* text, unsigned long err);
  // Maps a system error number to the code kept as last error.
  static int ConvertErrno(int err);

 private:
  void Fail(const char* text, int err);
  // Reads the socket's own address and port back (getsockname).
  bool ReadLocalAddress();

  CDispatch* m_dispatcher = nullptr;
  ClientServerMode m_mode = CSM_NOT_CONNECTED;
  int m_fd = -1;
  sockaddr_in m_address = {};
  int m_port = 0;
  int m_family = AF_INET;
  int m_lastError = 0;
  int m_bound = 0;
  int m_verbose = 0;
};
