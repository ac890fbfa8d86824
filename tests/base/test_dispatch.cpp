// Built and run once against each build of the base library.
#include "base/dispatch.h"

#include <dlfcn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/csock.h"

// Counts the dispatcher's changes of the kernel's interest list.
static int g_epoll_ctls = 0;

extern "C" int epoll_ctl(int epfd, int op, int fd, epoll_event* event) {
  using CtlFn = int (*)(int, int, int, epoll_event*);
  static const auto real = reinterpret_cast<CtlFn>(dlsym(RTLD_NEXT, "epoll_ctl"));
  ++g_epoll_ctls;
  return real(epfd, op, fd, event);
}

namespace {

// Records every callback as "<kind><fd>" and runs an optional action in it.
struct Recorder : CSelectNotif {
  std::vector<std::string>* log;
  std::function<void(int)> action;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void Note(const char* kind, int fd) {
    log->push_back(kind + std::to_string(fd));
    if (action) action(fd);
  }
  void OnFdRead(int fd) override { Note("R", fd); }
  void OnFdWrite(int fd) override { Note("W", fd); }
  void OnFdExcept(int fd) override { Note("E", fd); }
  void OnFdClose(int fd) override { Note("C", fd); }
};

// A connected pair of local stream sockets, closed at the end.
struct SocketPair {
  int fd[2] = {-1, -1};
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
  ~SocketPair() {
    CloseEnd(0);
    CloseEnd(1);
  }
  void CloseEnd(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
  void Write(int i) { ASSERT_EQ(write(fd[i], "x", 1), 1); }
};

std::string Fd(const char* kind, int fd) { return kind + std::to_string(fd); }

class DispatchTest : public ::testing::Test {
 protected:
  CDispatch dispatch;
  std::vector<std::string> log;
  Recorder target{&log};
};

TEST_F(DispatchTest, ReadWriteAndHangUp) {
  SocketPair p;
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_READ), 0);
  EXPECT_FALSE(dispatch.GetandProcess(0));

  p.Write(1);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("R", p.fd[0])}));

  log.clear();
  char c;
  ASSERT_EQ(read(p.fd[0], &c, 1), 1);
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_READ | FD_WRITE), 0);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", p.fd[0])}));

  // A readable descriptor whose peer hung up is reported closed, not read.
  log.clear();
  p.CloseEnd(1);
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_READ | FD_CLOSE), 0);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("C", p.fd[0])}));
}

TEST_F(DispatchTest, AcceptAndConnectInterest) {
  CSock listener(&dispatch);
  ASSERT_EQ(listener.Create(), 0);
  ASSERT_EQ(listener.PrepareToListen(2), 1);
  ASSERT_EQ(listener.AsyncSelect(&target, FD_ACCEPT), 0);
  EXPECT_FALSE(dispatch.GetandProcess(0));

  CSock client(&dispatch);
  ASSERT_EQ(client.Create(), 0);
  ASSERT_EQ(client.Connect("127.0.0.1", listener.GetPortNumber()), 0);
  ASSERT_EQ(client.AsyncSelect(&target, FD_CONNECT), 0);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].front(), 'R');  // the listener, registered first
  EXPECT_EQ(log[1].front(), 'W');
}

TEST_F(DispatchTest, OutOfBandDataIsAnException) {
  CSock listener;
  ASSERT_EQ(listener.Create(), 0);
  ASSERT_EQ(listener.PrepareToListen(2), 1);
  CSock client;
  ASSERT_EQ(client.Create(), 0);
  ASSERT_EQ(client.Connect("127.0.0.1", listener.GetPortNumber()), 0);
  CSock accepted(&dispatch);
  ASSERT_EQ(listener.Accept(accepted), 1);
  ASSERT_EQ(accepted.AsyncSelect(&target, FD_CLOSE), 0);

  ASSERT_EQ(client.Send("!", 1, MSG_OOB), 1);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].front(), 'E');
}

TEST_F(DispatchTest, EventsZeroSilencesButKeepsTheRegistration) {
  SocketPair p;
  std::vector<std::string> other_log;
  Recorder other(&other_log);
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_READ | FD_WRITE), 0);
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, 0), 0);
  p.Write(1);
  EXPECT_FALSE(dispatch.GetandProcess(0));
  EXPECT_TRUE(log.empty());

  // Registering again, even with another target, only changes the interest.
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &other, FD_READ), 0);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("R", p.fd[0])}));
  EXPECT_TRUE(other_log.empty());
}

TEST_F(DispatchTest, SilencingAroundTheWorkCostsNoKernelCall) {
  SocketPair p;
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_READ), 0);
  EXPECT_FALSE(dispatch.GetandProcess(0));
  const int before = g_epoll_ctls;
  // As a connection does: silent while it reads, listening again after.
  target.action = [&](int fd) {
    dispatch.AsyncSelect(fd, &target, 0);
    char c;
    ASSERT_EQ(read(fd, &c, 1), 1);
    dispatch.AsyncSelect(fd, &target, FD_READ);
  };
  for (int round = 0; round < 3; ++round) {
    p.Write(1);
    EXPECT_TRUE(dispatch.GetandProcess(1000));
  }
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(g_epoll_ctls, before);

  // A change that holds reaches the kernel at the next wait.
  target.action = nullptr;
  log.clear();
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_READ | FD_WRITE), 0);
  EXPECT_EQ(g_epoll_ctls, before);
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(g_epoll_ctls, before + 1);
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", p.fd[0])}));
}

TEST_F(DispatchTest, AMarkedDescriptorIsReportedReadableOnceBeforeTheOthers) {
  SocketPair held, other;
  ASSERT_EQ(dispatch.AsyncSelect(held.fd[0], &target, FD_READ), 0);
  ASSERT_EQ(dispatch.AsyncSelect(other.fd[0], &target, FD_WRITE), 0);  // always writable
  dispatch.MarkReadable(held.fd[0]);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("R", held.fd[0])})) << "the others wait for the next wait";
  log.clear();
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", other.fd[0])})) << "the mark is spent";

  // A silenced descriptor keeps its mark until it listens again.
  log.clear();
  ASSERT_EQ(dispatch.AsyncSelect(held.fd[0], &target, 0), 0);
  dispatch.MarkReadable(held.fd[0]);
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", other.fd[0])}));
  log.clear();
  ASSERT_EQ(dispatch.AsyncSelect(held.fd[0], &target, FD_READ), 0);
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("R", held.fd[0])}));

  // Removal drops it.
  log.clear();
  dispatch.MarkReadable(held.fd[0]);
  dispatch.RemoveDispatch(held.fd[0]);
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", other.fd[0])}));
}

TEST_F(DispatchTest, ClearInfoSilencesEverything) {
  SocketPair p;
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_WRITE), 0);
  dispatch.ClearInfo();
  EXPECT_FALSE(dispatch.GetandProcess(0));
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_WRITE), 0);
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(DispatchTest, NothingReadyReturnsAtOnce) {
  SocketPair p;
  ASSERT_EQ(dispatch.AsyncSelect(p.fd[0], &target, FD_READ), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(dispatch.GetandProcess(0));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

  const auto waited_from = std::chrono::steady_clock::now();
  EXPECT_FALSE(dispatch.GetandProcess(150));
  EXPECT_GE(std::chrono::steady_clock::now() - waited_from, std::chrono::milliseconds(140));
}

TEST_F(DispatchTest, RemovalDuringTheWalkIsHonoured) {
  SocketPair a, b, c;
  for (SocketPair* p : {&a, &b, &c}) {
    ASSERT_EQ(dispatch.AsyncSelect(p->fd[0], &target, FD_WRITE), 0);
  }
  target.action = [&](int fd) {
    if (fd == a.fd[0]) dispatch.RemoveDispatch(b.fd[0]);
  };
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", a.fd[0]), Fd("W", c.fd[0])}));
}

TEST_F(DispatchTest, RegistrationAddedDuringTheWalkWaitsForTheNextOne) {
  SocketPair a, b;
  ASSERT_EQ(dispatch.AsyncSelect(a.fd[0], &target, FD_WRITE), 0);
  target.action = [&](int fd) {
    if (fd == a.fd[0]) dispatch.AsyncSelect(b.fd[0], &target, FD_WRITE);
  };
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", a.fd[0])}));
  log.clear();
  EXPECT_TRUE(dispatch.GetandProcess(0));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", a.fd[0]), Fd("W", b.fd[0])}));
}

TEST_F(DispatchTest, CallbackMayDestroyItsOwnSocket) {
  SocketPair a, b, c;
  // b is owned by a socket on the dispatcher; its callback destroys it,
  // and with it the registration, in the middle of the walk.
  auto* owned = new CSock(&dispatch);
  const int owned_fd = b.fd[0];
  b.fd[0] = -1;  // the socket closes it
  ASSERT_EQ(owned->Attach(owned_fd, nullptr, CSM_CONNECTED), 1);

  ASSERT_EQ(dispatch.AsyncSelect(a.fd[0], &target, FD_WRITE), 0);
  ASSERT_EQ(owned->AsyncSelect(&target, FD_READ | FD_WRITE), 0);
  ASSERT_EQ(dispatch.AsyncSelect(c.fd[0], &target, FD_WRITE), 0);
  b.Write(1);
  target.action = [&](int fd) {
    if (fd == owned_fd && owned != nullptr) {
      delete owned;
      owned = nullptr;
    }
  };
  EXPECT_TRUE(dispatch.GetandProcess(0));
  // The read callback destroyed the socket: its write callback is skipped,
  // the registration after it is still served.
  EXPECT_EQ(log, (std::vector<std::string>{Fd("W", a.fd[0]), Fd("R", owned_fd), Fd("W", c.fd[0])}));
  EXPECT_EQ(owned, nullptr);
}

// Raises the descriptor soft limit to at least needed (within the hard
// limit) for the scope of a test.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t needed) {
    m_ok = getrlimit(RLIMIT_NOFILE, &m_saved) == 0;
    if (!m_ok || m_saved.rlim_cur >= needed) return;
    rlimit raised = m_saved;
    raised.rlim_cur = std::min(m_saved.rlim_max, needed);
    m_ok = raised.rlim_cur >= needed && setrlimit(RLIMIT_NOFILE, &raised) == 0;
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;
  bool ok() const { return m_ok; }

 private:
  rlimit m_saved{};
  bool m_ok = false;
};

TEST_F(DispatchTest, DescriptorsAbove1023AreServed) {
  constexpr int kHighFd = 1500;
  DescriptorLimit limit(2048);
  if (!limit.ok()) GTEST_SKIP() << "descriptor limit too low";
  SocketPair p;
  ASSERT_EQ(dup2(p.fd[0], kHighFd), kHighFd);
  ASSERT_EQ(dispatch.AsyncSelect(kHighFd, &target, FD_READ), 0);
  p.Write(1);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("R", kHighFd)}));
  dispatch.RemoveDispatch(kHighFd);
  close(kHighFd);
}

// 1500 idle connections and one active: only the active one is called, at
// every wait, and a connection that closes is dropped by its own callback
// without disturbing the others.
TEST_F(DispatchTest, ManyIdleConnectionsOneActive) {
  constexpr int kConnections = 1500;
  DescriptorLimit limit(2 * kConnections + 64);
  if (!limit.ok()) GTEST_SKIP() << "descriptor limit too low";
  std::vector<std::unique_ptr<SocketPair>> pairs;
  for (int i = 0; i < kConnections; ++i) {
    pairs.push_back(std::make_unique<SocketPair>());
    ASSERT_EQ(dispatch.AsyncSelect(pairs.back()->fd[0], &target, FD_READ | FD_CLOSE), 0);
  }
  SocketPair& active = *pairs[kConnections / 2];
  SocketPair& closing = *pairs[kConnections - 1];
  ASSERT_GE(closing.fd[0], 1024);

  for (int round = 0; round < 3; ++round) {
    log.clear();
    active.Write(1);
    EXPECT_TRUE(dispatch.GetandProcess(1000));
    EXPECT_EQ(log, (std::vector<std::string>{Fd("R", active.fd[0])}));
    char c;
    ASSERT_EQ(read(active.fd[0], &c, 1), 1);
  }
  log.clear();
  EXPECT_FALSE(dispatch.GetandProcess(0)) << "all idle again";

  // The closing connection's peer leaves; its callback drops it.
  const int closed_fd = closing.fd[0];
  target.action = [&](int fd) {
    if (fd == closed_fd) {
      dispatch.RemoveDispatch(fd);
      closing.CloseEnd(0);
    }
  };
  closing.CloseEnd(1);
  active.Write(1);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("R", active.fd[0]), Fd("C", closed_fd)}));
  log.clear();
  char byte;
  ASSERT_EQ(read(active.fd[0], &byte, 1), 1);
  EXPECT_FALSE(dispatch.GetandProcess(0)) << "the closed connection is gone";

  // Its descriptor number comes back for a new connection, registered anew.
  SocketPair reused;
  ASSERT_EQ(reused.fd[0], closed_fd);
  std::vector<std::string> other_log;
  Recorder other(&other_log);
  ASSERT_EQ(dispatch.AsyncSelect(reused.fd[0], &other, FD_READ), 0);
  reused.Write(1);
  EXPECT_TRUE(dispatch.GetandProcess(1000));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(other_log, (std::vector<std::string>{Fd("R", closed_fd)}));
  dispatch.RemoveDispatch(reused.fd[0]);
}

// A regular file cannot be waited for; like select(), the dispatcher
// reports it ready at once.
TEST_F(DispatchTest, RegularFileIsAlwaysReady) {
  char path[] = "/tmp/kvx_dispatch_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  ASSERT_EQ(dispatch.AsyncSelect(fd, &target, FD_READ), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(dispatch.GetandProcess(2000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(log, (std::vector<std::string>{Fd("R", fd)}));
  ASSERT_EQ(dispatch.AsyncSelect(fd, &target, 0), 0);
  EXPECT_FALSE(dispatch.GetandProcess(0)) << "silenced";
  dispatch.RemoveDispatch(fd);
  close(fd);
}

TEST_F(DispatchTest, RefusesBadRegistrations) {
  EXPECT_EQ(dispatch.AsyncSelect(-1, &target, FD_READ), -1);
  EXPECT_EQ(dispatch.AsyncSelect(0, nullptr, FD_READ), -1);
}

TEST(DispatchCountTest, ReleaseNeverGoesBelowZero) {
  CDispatch dispatch;
  EXPECT_EQ(dispatch.Release(), 0);
  EXPECT_EQ(dispatch.GetCount(), 0);
  dispatch.Connect();
  dispatch.Connect();
  EXPECT_EQ(dispatch.GetCount(), 2);
  EXPECT_EQ(dispatch.Release(), 1);
  EXPECT_EQ(dispatch.Release(), 0);
  EXPECT_EQ(dispatch.Release(), 0);
}

}  // namespace
