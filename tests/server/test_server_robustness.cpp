// What clients that break the protocol can do to the server: nothing but
// lose their own connection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "client/wirerecords.h"
#include "malformed_frames.h"
#include "tests/bench/raw_client.h"
#include "server_process.h"

using namespace server_test;
using namespace kvx::wire;

namespace {

class Robustness : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ServerFixtureDir;
    dir_->WriteConf();
    dir_->AddMode("Ondine16", DefaultModeKeys("Ondine16"));
    dir_->AddMode("Arnaud16", DefaultModeKeys("Arnaud16"));
    server_ = new kvx::test::TestServer(dir_->dir());
    ASSERT_TRUE(server_->start_program(KVX_SERVER_BIN)) << server_->log();
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }
  void TearDown() override { ExpectServing(); }

  // A well-behaved request on a new connection is still answered.
  static void ExpectServing() {
    ASSERT_TRUE(server_->running()) << server_->log();
    RawClient client(server_->port());
    ASSERT_TRUE(client.Send(Request(WP_GETNBMODE)));
    EXPECT_EQ(client.ReadBare(), 2);
  }

  static ServerFixtureDir* dir_;
  static kvx::test::TestServer* server_;
};
ServerFixtureDir* Robustness::dir_ = nullptr;
kvx::test::TestServer* Robustness::server_ = nullptr;

std::vector<unsigned char> LengthWord(uint32_t total) {
  std::vector<unsigned char> b(4);
  kvx::put_le32(b.data(), total);
  return b;
}

TEST_F(Robustness, FramesThatCloseTheConnection) {
  std::vector<MalformedFrame> cases = MalformedFrames();
  cases.push_back({"length word below the header", LengthWord(12)});
  cases.push_back({"huge length word", LengthWord(0x7FFFFFFF)});
  for (const MalformedFrame& c : cases) {
    RawClient client(server_->port());
    ASSERT_TRUE(client.Send(c.bytes)) << c.what;
    EXPECT_TRUE(client.ClosedByServer()) << c.what;
  }
}

TEST_F(Robustness, UnknownCodesAndRequestsWithoutChannelAreAnswered) {
  RawClient client(server_->port());
  for (uint32_t code : {99u, 13u, 2u, 4u, 12u, 18u, 25u, 0xFFFFFFFFu}) {
    ASSERT_TRUE(client.Send(Request(code))) << code;
    EXPECT_EQ(client.ReadBare(), -1) << code;
  }
  ASSERT_TRUE(client.Send(Request(WP_ENDREQUEST)));
  EXPECT_EQ(client.ReadBare(), 1);
}

TEST_F(Robustness, LengthWordOneByteAtATime) {
  RawClient client(server_->port());
  const auto frame = Request(WP_GETNBMODE);
  for (unsigned char byte : frame) {
    ASSERT_TRUE(client.Send({byte}));
    usleep(2000);
  }
  EXPECT_EQ(client.ReadBare(), 2);
}

TEST_F(Robustness, ModeIndexBeyondTheListIsAnError) {
  RawClient client(server_->port());
  ASSERT_TRUE(client.Send(Request(WP_GETMODEINFO, {}, 3)));
  EXPECT_EQ(client.ReadBare(), -1);
  ASSERT_TRUE(client.Send(Request(WP_GETMODEINFO, {}, 2)));
  const auto all = client.ReadFrame();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 2 * kModeInfoSize);
  ASSERT_TRUE(client.Send(Request(WP_GETMODEINFO, {}, 0)));
  const auto one = client.ReadFrame();
  ASSERT_TRUE(one);
  EXPECT_EQ(one->size(), kModeInfoSize);
}

TEST_F(Robustness, SilentAndHalfSentClientsStallNobody) {
  RawClient silent(server_->port());
  RawClient half(server_->port());
  const auto frame = Request(WP_GETNBMODE);
  ASSERT_TRUE(half.Send({frame.begin(), frame.begin() + 30}));
  RawClient announcing(server_->port());
  ASSERT_TRUE(announcing.Send(LengthWord(kMaxRequestTotal)));
  ExpectServing();
  // The half-sent request completes later.
  ASSERT_TRUE(half.Send({frame.begin() + 30, frame.end()}));
  EXPECT_EQ(half.ReadBare(), 2);
}

TEST_F(Robustness, ClientThatNeverReadsItsReplies) {
  RawClient greedy(server_->port());
  int small = 1 << 12;
  setsockopt(greedy.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::vector<unsigned char> burst;
  for (int i = 0; i < 400; ++i) {
    const auto r = Request(WP_GETMODEINFO, {}, 2);
    burst.insert(burst.end(), r.begin(), r.end());
  }
  // The server stops reading this client once its replies back up; the send
  // may therefore block, so it runs without waiting for completion.
  const int flags = fcntl(greedy.fd(), F_GETFL, 0);
  fcntl(greedy.fd(), F_SETFL, flags | O_NONBLOCK);
  send(greedy.fd(), burst.data(), burst.size(), MSG_NOSIGNAL);
  ExpectServing();
}

TEST_F(Robustness, NotificationPortThenDisconnect) {
  {
    RawClient client(server_->port());
    ASSERT_TRUE(client.Send(Request(WP_NOTIFYPORT, {}, static_cast<uint32_t>(FreePort()))));
    EXPECT_EQ(client.ReadBare(), 1);
  }
  ExpectServing();
}

}  // namespace

namespace {

// The server started under a soft descriptor limit.
class FewDescriptors : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteConf();
    dir_.AddMode("Ondine16", DefaultModeKeys("Ondine16"));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    few.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const bool started = server_.start_program(KVX_SERVER_BIN);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(started) << server_.log();
  }

  ServerFixtureDir dir_;
  kvx::test::TestServer server_{dir_.dir()};
};

TEST_F(FewDescriptors, ConnectedClientsAreServedWhileAcceptsFail) {
  RawClient connected(server_.port());
  ASSERT_TRUE(connected.Send(Request(WP_GETNBMODE)));
  ASSERT_EQ(connected.ReadBare(), 1);
  std::vector<std::unique_ptr<RawClient>> crowd;
  for (int i = 0; i < 100; ++i) crowd.push_back(std::make_unique<RawClient>(server_.port()));
  usleep(100000);  // the server has run out of descriptors

  std::vector<long> answer_ms;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(connected.Send(Request(WP_GETNBMODE)));
    ASSERT_EQ(connected.ReadBare(), 1);
    answer_ms.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count()));
  }
  // A server that rested its 100 ms accept pause inside its loop would
  // answer no sooner than that; a busy or sanitizer build may take tens of
  // milliseconds but never the whole pause.
  std::sort(answer_ms.begin(), answer_ms.end());
  EXPECT_LT(answer_ms[2], 100) << "median answer time in milliseconds";

  // Descriptors come back: new connections are accepted again.
  crowd.clear();
  usleep(300000);
  RawClient late(server_.port());
  ASSERT_TRUE(late.Send(Request(WP_GETNBMODE)));
  EXPECT_EQ(late.ReadBare(), 1) << server_.log();
  const std::string log = server_.log();
  int reports = 0;
  for (size_t at = log.find("Accept Error"); at != std::string::npos; at = log.find("Accept Error", at + 1)) ++reports;
  EXPECT_LE(reports, 3) << "failed accepts are reported at most once a second; " << log;
}

}  // namespace

namespace {

// Resident memory of a process in MiB.
long ResidentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  }
  return -1;
}

// Connections that each send all but the last byte of a frame of total
// bytes, given the time to be read.
std::vector<std::unique_ptr<RawClient>> HoldUnfinishedFrames(int port, int count, uint32_t total) {
  std::vector<unsigned char> frame(total - 1, 'x');
  kvx::put_le32(frame.data(), total);
  std::vector<std::unique_ptr<RawClient>> holders;
  for (int i = 0; i < count; ++i) {
    holders.push_back(std::make_unique<RawClient>(port));
    holders.back()->Send(frame);  // fails once the server closed it
  }
  usleep(300000);
  return holders;
}

// A server with the default budget of unfinished frames (64 MiB) and a
// deadline of 2 s to finish a frame.
class UnfinishedFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteConf("[SERVER]\nRequestDeadline=2\n");
    dir_.AddMode("Ondine16", DefaultModeKeys("Ondine16"));
    ASSERT_TRUE(server_.start_program(KVX_SERVER_BIN)) << server_.log();
  }
  void ExpectAnswered() {
    RawClient other(server_.port());
    ASSERT_TRUE(other.Send(Request(WP_GETNBMODE)));
    EXPECT_EQ(other.ReadBare(), 1);
  }

  ServerFixtureDir dir_;
  kvx::test::TestServer server_{dir_.dir()};
};

TEST_F(UnfinishedFrames, AreBoundedTogetherAndEndAtTheirDeadline) {
  // Ten connections each hold all but the last byte of a 16 MiB frame.
  const auto holders = HoldUnfinishedFrames(server_.port(), 10, kMaxRequestTotal);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's own memory would count
  EXPECT_LT(ResidentMiB(server_.pid()), 64 + 20) << "MiB resident";
#endif
  ExpectAnswered();

  // A frame trickling in one byte at a time is closed at its deadline.
  RawClient trickle(server_.port());
  const std::vector<unsigned char> head = Request(WP_GETNBMODE);
  bool closed = false;
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i + 1 < head.size() && !closed; ++i) {
    if (!trickle.Send({head[i]})) break;
    closed = trickle.ClosedByServer(500);
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(closed);
  EXPECT_GE(waited.count(), 1900);
  ExpectAnswered();
  EXPECT_TRUE(holders.back()->ClosedByServer(0)) << "the held frames ended too";
}

}  // namespace

namespace {

// Bytes waiting unread in the server's connections on the port: the
// receive queues of the local TCP sockets bound to it (/proc/net/tcp);
// -1 when the table cannot be read.
long UnreadBytesAt(int port) {
  std::ifstream table("/proc/net/tcp");
  if (!table) return -1;
  long unread = 0;
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    unsigned local_port = 0;
    unsigned long tx = 0;
    unsigned long rx = 0;
    if (std::sscanf(line.c_str(), "%*d: %*8x:%4x %*8x:%*4x %*2x %8lx:%8lx", &local_port, &tx, &rx) == 3 &&
        static_cast<int>(local_port) == port)
      unread += static_cast<long>(rx);
  }
  return unread;
}

// A server whose budget of unfinished frames is 4 MiB.
class BudgetHolders : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteConf("[SERVER]\nRequestBudget=4\n");
    dir_.AddMode("Ondine16", DefaultModeKeys("Ondine16"));
    ASSERT_TRUE(server_.start_program(KVX_SERVER_BIN)) << server_.log();
  }

  // Milliseconds until the client's request is answered with the expected
  // value (-1 when it is not).
  static long AnswerMs(RawClient& client, const std::vector<unsigned char>& request, int32_t expected) {
    const auto start = std::chrono::steady_clock::now();
    if (!client.Send(request) || client.ReadBare(2000) != expected) return -1;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }

  ServerFixtureDir dir_;
  kvx::test::TestServer server_{dir_.dir()};
};

TEST_F(BudgetHolders, CutOnlyThemselvesOff) {
  RawClient existing(server_.port());
  ASSERT_GE(AnswerMs(existing, Request(WP_GETNBMODE), 1), 0) << "connected and answered";
  const long before = ResidentMiB(server_.pid());

  // Five connections each hold all but the last byte of a 1 MiB frame: four
  // of them fill the budget, the fifth costs one of them its connection.
  const auto holders = HoldUnfinishedFrames(server_.port(), 5, 1 << 20);
  for (int waited = 0; waited < 10000 && UnreadBytesAt(server_.port()) != 0; waited += 20) usleep(20000);
  ASSERT_EQ(UnreadBytesAt(server_.port()), 0) << "the server took in what the holders sent";
  ASSERT_NE(server_.log().find("[Request budget]"), std::string::npos) << "the holders filled the budget";

  // A client that was connected before and a new one that sends a request
  // header with a text are both answered at once; the text's frame costs
  // the largest holder its connection.
  const long existing_ms = AnswerMs(existing, Request(WP_GETNBMODE), 1);
  RawClient fresh(server_.port());
  const long fresh_ms = AnswerMs(fresh, Request(WP_GETNBMODE, {std::string(32 * 1024, 't')}), 1);
  EXPECT_GE(existing_ms, 0) << server_.log();
  EXPECT_LT(existing_ms, 200);
  EXPECT_GE(fresh_ms, 0) << server_.log();
  EXPECT_LT(fresh_ms, 200);

  int closed = 0;
  for (const auto& holder : holders) closed += holder->ClosedByServer(100) ? 1 : 0;
  // One for the fifth holder, one for the new client's text when the
  // holders still filled the budget then; every one of them logged.
  EXPECT_GE(closed, 1);
  EXPECT_LE(closed, 2);
  const std::string log = server_.log();
  int reports = 0;
  for (size_t at = log.find("[Request budget]"); at != std::string::npos; at = log.find("[Request budget]", at + 1))
    ++reports;
  EXPECT_EQ(reports, closed) << log;
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's own memory would count
  // The buffers stay within the 4 MiB; the allocator keeps some of what the
  // buffers' growth steps and the closed holders gave back.
  EXPECT_LE(ResidentMiB(server_.pid()) - before, 4 + 6) << "MiB more than before the holders came";
#else
  (void)before;
#endif
}

}  // namespace
