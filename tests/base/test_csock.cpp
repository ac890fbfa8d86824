// Built and run once against each build of the base library: the expected
// error codes follow the build.
#include "base/csock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <memory>
#include <string>

// Counts the connection attempts of the code under test; the call itself
// goes straight to the system.
static std::atomic<int> g_connect_calls{0};
extern "C" int connect(int fd, const sockaddr* addr, socklen_t len) {
  ++g_connect_calls;
  return static_cast<int>(syscall(SYS_connect, fd, addr, len));
}
// Counts the binds the same way.
static std::atomic<int> g_bind_calls{0};
extern "C" int bind(int fd, const sockaddr* addr, socklen_t len) {
  ++g_bind_calls;
  return static_cast<int>(syscall(SYS_bind, fd, addr, len));
}

namespace {

#if defined(KVX_BASE_CLIENT_BUILD)
constexpr int kWouldBlock = 10035;
constexpr int kReset = 10054;
#else
constexpr int kWouldBlock = 11;
constexpr int kReset = 104;
#endif

// A port on the loopback interface where nothing listens.
int ClosedPort() {
  CSock probe;
  EXPECT_EQ(probe.Create(), 0);
  EXPECT_EQ(probe.Bind(nullptr), 1);
  return probe.GetPortNumber();  // released when probe is destroyed
}

// A listening socket, a client connected to it and the accepted end.
struct LoopbackPair {
  CSock listener;
  CSock client;
  CSock accepted;

  explicit LoopbackPair(CDispatch* dispatcher = nullptr) : listener(dispatcher), accepted(dispatcher) {
    EXPECT_EQ(listener.Create(), 0);
    EXPECT_EQ(listener.PrepareToListen(4), 1);
    EXPECT_EQ(client.Create(), 0);
    EXPECT_EQ(client.Connect("127.0.0.1", listener.GetPortNumber()), 0);
    EXPECT_EQ(listener.Accept(accepted), 1);
  }
};

TEST(CSockTest, ErrorCodesFollowTheBuild) {
  EXPECT_EQ(SOCK_ERR_WOULDBLOCK, kWouldBlock);
  EXPECT_EQ(SOCK_ERR_CONNRESET, kReset);

  const struct {
    int err;
    int code;
  } cases[] = {
      {0, 0},
      {EAGAIN, kWouldBlock},
      {EPIPE, kReset},
      {ECONNRESET, kReset},
      {EMSGSIZE, 10040},
      {ENOPROTOOPT, 10042},
  };
  for (const auto& c : cases) EXPECT_EQ(CSock::ConvertErrno(c.err), c.code) << "errno " << c.err;
}

TEST(CSockTest, UnmappedSystemErrorsAreStillFailures) {
  for (int err : {EBADF, ECONNREFUSED, EAFNOSUPPORT, EADDRINUSE, EINTR}) {
    const int code = CSock::ConvertErrno(err);
    EXPECT_NE(code, 0) << "errno " << err;
    EXPECT_NE(code, kWouldBlock) << "errno " << err;
    EXPECT_NE(code, kReset) << "errno " << err;
  }
}

TEST(CSockTest, CreateReportsAFailureWithoutItsOwnCode) {
  CSock sock(nullptr, 0, 12345 /* no such family */, 0);
  EXPECT_NE(sock.Create(), 0);
  EXPECT_NE(sock.GetLastError(), 0);
  EXPECT_EQ(sock.Connect("127.0.0.1", 1), -1);  // nothing to bind
}

TEST(CSockTest, ConnectToAClosedPortMakesThreeAttempts) {
  const int port = ClosedPort();
  CSock sock;
  ASSERT_EQ(sock.Create(), 0);
  g_connect_calls = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sock.Connect("127.0.0.1", port), -3);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(g_connect_calls, 3);
  // Pauses of 200, 400 and 600 ms, each plus up to 299 ms (the upper bound
  // leaves room for a loaded machine).
  EXPECT_GE(elapsed, 1200);
  EXPECT_LE(elapsed, 3000);
}

TEST(CSockTest, ConnectRefusesAListeningSocketWithoutAnAttempt) {
  CSock sock;
  ASSERT_EQ(sock.Create(), 0);
  ASSERT_EQ(sock.PrepareToListen(1), 1);
  g_connect_calls = 0;
  EXPECT_EQ(sock.Connect("127.0.0.1", sock.GetPortNumber()), -1);
  EXPECT_EQ(g_connect_calls, 0);
}

TEST(CSockTest, ConnectRefusesAConnectedSocketAndAMissingHost) {
  LoopbackPair pair;
  EXPECT_EQ(pair.client.Connect("127.0.0.1", pair.listener.GetPortNumber()), -1);

  CSock sock;
  ASSERT_EQ(sock.Create(), 0);
  g_connect_calls = 0;
  EXPECT_EQ(sock.Connect(nullptr, 1), -2);
  EXPECT_EQ(g_connect_calls, 0);
}

TEST(CSockTest, PortZeroReportsTheChosenPort) {
  CSock listener;
  ASSERT_EQ(listener.Create(), 0);
  EXPECT_EQ(listener.GetPortNumber(), 0);
  ASSERT_EQ(listener.PrepareToListen(4), 1);
  const int port = listener.GetPortNumber();
  EXPECT_GT(port, 0);

  CSock client;
  ASSERT_EQ(client.Create(), 0);
  EXPECT_EQ(client.Connect("127.0.0.1", port), 0);
}

TEST(CSockTest, SendAndReceiveOverLoopback) {
  LoopbackPair pair;
  EXPECT_EQ(pair.accepted.GetInterfaceAddress(), htonl(INADDR_LOOPBACK));  // the peer's address

  EXPECT_EQ(pair.client.Send("hello", 5, MSG_NOSIGNAL), 5);
  char buf[16] = {};
  EXPECT_EQ(pair.accepted.Receive(buf, sizeof buf, 0), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");

  // len -1 sends the text with its terminating NUL.
  EXPECT_EQ(pair.accepted.Send("ab", -1, MSG_NOSIGNAL), 3);
  char back[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(pair.client.Receive(back, sizeof back, MSG_WAITALL | MSG_DONTWAIT) > 0, true);
  EXPECT_EQ(std::string(back, 3), std::string("ab\0", 3));
}

TEST(CSockTest, ReceiveWithNothingThereWouldBlock) {
  LoopbackPair pair;
  char buf[4];
  EXPECT_EQ(pair.accepted.Receive(buf, sizeof buf, MSG_DONTWAIT), -1);
  EXPECT_EQ(pair.accepted.GetLastError(), kWouldBlock);
}

TEST(CSockTest, PeerCloseGivesTheResetCode) {
  auto pair = std::make_unique<LoopbackPair>();
  close(pair->client.Detach(nullptr));
  char buf[4];
  EXPECT_EQ(pair->accepted.Receive(buf, sizeof buf, 0), -1);
  EXPECT_EQ(pair->accepted.GetLastError(), kReset);
}

TEST(CSockTest, SendToAClosedPeerFailsWithoutSignal) {
  LoopbackPair pair;
  // Abort the connection so the next sends see a reset or a broken pipe.
  linger abort_now{1, 0};
  ASSERT_EQ(pair.client.SetSockOpt(SOL_SOCKET, SO_LINGER, &abort_now, sizeof abort_now), 1);
  close(pair.client.Detach(nullptr));

  int result = 0;
  for (int i = 0; i < 10 && result >= 0; ++i) result = pair.accepted.Send("data", 4, 0);  // no MSG_NOSIGNAL given
  EXPECT_EQ(result, -1);
  EXPECT_EQ(pair.accepted.GetLastError(), kReset);
}

TEST(CSockTest, SocketOptionsAndPeerName) {
  LoopbackPair pair;
  int on = 1;
  EXPECT_EQ(pair.client.SetSockOpt(SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on), 1);
  int value = 0;
  int len = sizeof value;
  EXPECT_EQ(pair.client.GetSockOpt(SOL_SOCKET, SO_KEEPALIVE, &value, &len), 1);
  EXPECT_NE(value, 0);
  EXPECT_EQ(pair.client.SetSockOpt(SOL_SOCKET, 9999, &on, sizeof on), 0);
  EXPECT_EQ(pair.client.GetLastError(), 10042);

  sockaddr_in peer{};
  EXPECT_EQ(pair.client.GetPeerName(reinterpret_cast<sockaddr*>(&peer), nullptr), 1);
  EXPECT_EQ(ntohs(peer.sin_port), pair.listener.GetPortNumber());
}

// An outgoing connection takes its local port from the connection itself
// (a bind to port 0 first would search the local range, dearer with every
// socket the machine holds) and still tells it; a socket made for a local
// port of its own connects from that port.
TEST(CSockTest, ConnectBindsOnlyALocalPortAskedFor) {
  CSock listener;
  ASSERT_EQ(listener.Create(), 0);
  ASSERT_EQ(listener.PrepareToListen(4), 1);
  const auto accepted_peer_port = [&listener] {
    CSock accepted;
    EXPECT_EQ(listener.Accept(accepted), 1);
    sockaddr_in peer{};
    EXPECT_EQ(accepted.GetPeerName(reinterpret_cast<sockaddr*>(&peer), nullptr), 1);
    return static_cast<int>(ntohs(peer.sin_port));
  };

  CSock any;
  ASSERT_EQ(any.Create(), 0);
  g_bind_calls = 0;
  ASSERT_EQ(any.Connect("127.0.0.1", listener.GetPortNumber()), 0);
  EXPECT_EQ(g_bind_calls, 0);
  EXPECT_NE(any.GetPortNumber(), 0);
  EXPECT_EQ(any.GetPortNumber(), accepted_peer_port());

  const int own_port = ClosedPort();
  CSock fixed(nullptr, own_port, AF_INET, 0);
  ASSERT_EQ(fixed.Create(), 0);
  ASSERT_EQ(fixed.Connect("127.0.0.1", listener.GetPortNumber()), 0);
  EXPECT_EQ(fixed.GetPortNumber(), own_port);
  EXPECT_EQ(accepted_peer_port(), own_port);
}

TEST(CSockTest, WrappedDescriptorIsClosedByTheDestructor) {
  LoopbackPair pair;
  const int fd = pair.client.Detach(nullptr);
  {
    CSock wrapped(fd, CSM_CONNECTED, 0);
    EXPECT_EQ(wrapped.Send("x", 1, MSG_NOSIGNAL), 1);
  }
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

struct CountingTarget : CSelectNotif {
  int reads = 0;
  void OnFdRead(int) override { ++reads; }
  void OnFdWrite(int) override {}
  void OnFdExcept(int) override {}
  void OnFdClose(int) override {}
};

TEST(CSockTest, DestructorLeavesTheDispatcher) {
  CDispatch dispatch;
  CountingTarget target;
  auto pair = std::make_unique<LoopbackPair>(&dispatch);
  ASSERT_EQ(pair->accepted.AsyncSelect(&target, FD_READ), 0);
  ASSERT_EQ(pair->client.Send("x", 1, MSG_NOSIGNAL), 1);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(target.reads, 1);

  pair.reset();
  EXPECT_FALSE(dispatch.GetandProcess(0));
  EXPECT_EQ(target.reads, 1);
}

TEST(CSockTest, DetachLeavesTheDescriptorOpenAndRegistered) {
  CDispatch dispatch;
  CountingTarget target;
  LoopbackPair pair;
  int fd = -1;
  {
    CSock sock(&dispatch);
    ASSERT_EQ(sock.Attach(pair.client.Detach(nullptr), nullptr, CSM_CONNECTED), 1);
    ASSERT_EQ(sock.AsyncSelect(&target, FD_READ), 0);
    sockaddr_in own{};
    fd = sock.Detach(&own);
    EXPECT_EQ(own.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  }
  EXPECT_NE(fcntl(fd, F_GETFD), -1);
  ASSERT_EQ(pair.accepted.Send("x", 1, MSG_NOSIGNAL), 1);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(target.reads, 1);
  dispatch.RemoveDispatch(fd);
  close(fd);
}

TEST(CSockTest, SocketWithoutDispatcherCannotSelect) {
  CountingTarget target;
  CSock sock;
  EXPECT_EQ(sock.AsyncSelect(&target, FD_READ), -1);
}

TEST(CSockTest, VerboseSocketPrintsItsFailure) {
  CSock first;
  ASSERT_EQ(first.Create(), 0);
  ASSERT_EQ(first.PrepareToListen(1), 1);

  sockaddr_in taken{};
  taken.sin_family = AF_INET;
  taken.sin_port = htons(static_cast<uint16_t>(first.GetPortNumber()));
  taken.sin_addr.s_addr = htonl(INADDR_ANY);

  CSock second(nullptr, 0, AF_INET, 1);
  ASSERT_EQ(second.Create(), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(second.Bind(reinterpret_cast<sockaddr*>(&taken)), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "[Sockets error could not bind to specified address] : Address already in use Errno=" +
                     std::to_string(EADDRINUSE) + "\n");
  EXPECT_NE(second.GetLastError(), 0);
}

TEST(CSockTest, QuietSocketPrintsNothing) {
  CSock sock(nullptr, 0, 12345, 0);
  testing::internal::CaptureStdout();
  EXPECT_NE(sock.Create(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
