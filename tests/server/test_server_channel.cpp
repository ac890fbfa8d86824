// Channels end to end: the test build of the server runs an engine whose
// input module reads the client's text; clients open channels, send text,
// stop and leave.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "client/kvxapi.h"
#include "client/wirerecords.h"
#include "tests/bench/raw_channel.h"
#include "server_process.h"
#include "tests/bench/engine_bench.h"

using namespace server_test;
using namespace kvx::wire;

namespace {

class ServerChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string engine = std::string(KVX_TEST_DATA_DIR) + "/engine";
    for (const char* file : {"canaux.dsc", "voix.dsc"}) {
      std::filesystem::copy_file(engine + "/" + file, dir_.dir().file(file));
    }
    dir_.WriteConf();
    const std::string files = "-c " + dir_.dir().file("canaux.dsc") + " -v " + dir_.dir().file("voix.dsc");
    auto good = DefaultModeKeys("tst");
    good["COMMAND/CustomCmdLine"] = files + " -P kvxtest -e " + dir_.dir().file("Log/engine.log");
    dir_.AddMode("tst", good);
    auto broken = DefaultModeKeys("bad");
    broken["COMMAND/CustomCmdLine"] = "-c " + dir_.dir().file("nosuch.dsc") + " -v " + dir_.dir().file("voix.dsc") + " -e null";
    dir_.AddMode("bad", broken);
    setenv("KORVEX_CONF_DIR", dir_.dir().path().c_str(), 1);
    ASSERT_TRUE(server_.start_program(KVX_BENCH_SERVER, {"-d", "200"})) << server_.log();
  }
  void TearDown() override { unsetenv("KORVEX_CONF_DIR"); }

  // The running channels the server reports.
  uint32_t RunningChannels() { return server_test::RunningChannels(server_.port()); }
  bool WaitRunningChannels(uint32_t n) { return server_test::WaitRunningChannels(server_.port(), n); }

  // Polls WP_GETSTATUS every 20 ms until the channel reports idle (2) or two
  // seconds pass; the last status read (none when a request failed).
  static std::optional<int32_t> WaitIdle(RawClient& client) {
    std::optional<int32_t> status;
    for (int i = 0; i < 100 && status != 2; ++i) {
      usleep(20000);
      if (!client.Send(Request(WP_GETSTATUS))) return std::nullopt;
      status = client.ReadBare();
    }
    return status;
  }

  ServerFixtureDir dir_;
  kvx::test::TestServer server_{dir_.dir()};
};

TEST_F(ServerChannel, OpenTextStopAndLeave) {
  NotifyListener notify;
  {
    RawClient client(server_.port());
    ASSERT_TRUE(client.Send(Request(WP_NOTIFYPORT, {}, notify.port())));
    ASSERT_EQ(client.ReadBare(), 1);
    ASSERT_TRUE(client.Send(Request(WP_GETSTATUS)));
    EXPECT_EQ(client.ReadBare(), 0) << "not opened yet";
    ASSERT_TRUE(client.Send(Request(WP_SAYTEXT, {std::string("early", 6)}, 0, 6)));
    EXPECT_EQ(client.ReadBare(), -3) << "stored, but the engine is not running";
    ASSERT_TRUE(client.Send(Request(WP_SAYTEXT, {std::string("again", 6)}, 0, 6)));
    EXPECT_EQ(client.ReadBare(), -5) << "the previous text is still pending";

    ASSERT_TRUE(client.Send(Request(WP_OPEN, {OpenParams("tst")}, 1)));
    ASSERT_EQ(client.ReadBare(), 1);
    ASSERT_TRUE(notify.Accept());
    const auto started = notify.NextOf(WPN_STATUS);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->wparam, 0);
    EXPECT_EQ(started->lparam, 1);

    ASSERT_TRUE(client.Send(Request(WP_SAYTEXT, {std::string("Bonjour.", 9)}, 0, 9)));
    const auto accepted = client.ReadBare();
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(*accepted == 1 || *accepted == -5) << *accepted;
    EXPECT_EQ(RunningChannels(), 1u);

    ASSERT_TRUE(client.Send(Request(WP_STOP)));
    EXPECT_EQ(client.ReadBare(), 1) << "the answer comes before the reset";
    ASSERT_TRUE(client.Send(Request(WP_GETVOLUME)));
    EXPECT_EQ(client.ReadBare(), 32767);
  }
  // The connection is gone: the engine stops, its thread is joined and the
  // connection removed.
  EXPECT_TRUE(WaitRunningChannels(0));
  EXPECT_TRUE(server_.running());
}

TEST_F(ServerChannel, FailedStartIsReportedAndEndsTheConnection) {
  NotifyListener notify;
  RawClient client(server_.port());
  const auto status = OpenRawChannel(client, notify, "bad");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->wparam, 0);
  EXPECT_EQ(status->lparam, -1);
  EXPECT_TRUE(client.ClosedByServer()) << "the engine thread ended: the connection is removed";
}

TEST_F(ServerChannel, VoicesThatAreNoModeAreRefused) {
  for (const char* voice : {"Data/tst", "../Data/tst", "-d /tmp/x.dat -e null"}) {
    RawClient client(server_.port());
    ASSERT_TRUE(client.Send(Request(WP_NOTIFYPORT, {}, static_cast<uint32_t>(FreePort()))));
    ASSERT_EQ(client.ReadBare(), 1);
    ASSERT_TRUE(client.Send(Request(WP_OPEN, {OpenParams(voice)}, 1)));
    EXPECT_EQ(client.ReadBare(), -1) << voice;
  }
}

// The server process's CPU time (user and system) in milliseconds.
long CpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

TEST_F(ServerChannel, APausedEngineSleepsUntilItResumes) {
  NotifyListener notify;
  RawClient client(server_.port());
  const auto started = OpenRawChannel(client, notify, "tst");
  ASSERT_TRUE(started);
  ASSERT_EQ(started->lparam, 1);
  ASSERT_TRUE(client.Send(Request(WP_PAUSE)));
  ASSERT_EQ(client.ReadBare(), 1);
  ASSERT_TRUE(client.Send(Request(WP_SAYTEXT, {std::string("Bonjour.", 9)}, 0, 9)));
  ASSERT_EQ(client.ReadBare(), 1);
  usleep(200000);  // the engine takes the pause
  const long before = CpuMs(server_.pid());
  sleep(1);
  const long used = CpuMs(server_.pid()) - before;
  EXPECT_LT(used, 50) << "milliseconds of CPU over a second of pause";
  ASSERT_TRUE(client.Send(Request(WP_GETSTATUS)));
  EXPECT_EQ(client.ReadBare(), 4) << "the text waits while the engine is paused";

  ASSERT_TRUE(client.Send(Request(WP_RESUME)));
  ASSERT_EQ(client.ReadBare(), 1);
  EXPECT_EQ(WaitIdle(client), 2) << "the engine took the text after the resume";
}

TEST_F(ServerChannel, AVoiceOfStaticDataAloneIsOpened) {
  // x16.dat holds the test engine's descriptions; no x16.inf beside it.
  kvx::test::EngineBench builder(999, kvx::test::kTwoVoices, false);
  std::ifstream channels(std::string(KVX_TEST_DATA_DIR) + "/engine/canaux.dsc");
  const std::string description((std::istreambuf_iterator<char>(channels)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(builder.Init(description, {"-s", dir_.DataDir() + "/x16.dat", "-p", "kvxtest"})) << builder.Log();
  builder.ExecAndClose();
  ASSERT_TRUE(std::filesystem::exists(dir_.DataDir() + "/x16.dat")) << builder.Log();

  struct Case {
    const char* voice;
    int32_t start;  // the lparam of the start report
  };
  for (const Case& c : {Case{"x16", 1}, Case{"y16", -1}}) {
    NotifyListener notify;
    RawClient client(server_.port());
    const auto status = OpenRawChannel(client, notify, c.voice);
    ASSERT_TRUE(status) << c.voice;
    EXPECT_EQ(status->wparam, 0);
    EXPECT_EQ(status->lparam, c.start) << c.voice << (c.start < 0 ? ": it has neither file" : ": its .dat alone");
  }
}

TEST_F(ServerChannel, ClientLibraryOpensAndClosesAChannel) {
  HSERVER session = nullptr;
  ASSERT_EQ(kvxCreateServerContext(2, server_.port(), "127.0.0.1", &session), KVX_OK);
  HDISPATCH dispatcher = nullptr;
  ASSERT_EQ(kvxCreateDispatcher(&dispatcher), KVX_OK);
  unsigned long id = 0;
  EXPECT_EQ(kvxInitChannel(session, "tst", 0, 0, dispatcher, &id), KVX_OK);
  EXPECT_EQ(RunningChannels(), 1u);
  EXPECT_EQ(kvxCloseChannel(session, id), KVX_OK);
  EXPECT_TRUE(WaitRunningChannels(0));
  kvxDeleteDispatcher(dispatcher);
  kvxReleaseServerContext(session);
}

TEST_F(ServerChannel, ClientThatNeverReadsItsNotifications) {
  NotifyListener notify;  // never accepted, never read
  RawClient client(server_.port());
  ASSERT_TRUE(client.Send(Request(WP_NOTIFYPORT, {}, notify.port())));
  ASSERT_EQ(client.ReadBare(), 1);
  ASSERT_TRUE(client.Send(Request(WP_OPEN, {OpenParams("tst")}, 1)));
  ASSERT_EQ(client.ReadBare(), 1);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(client.Send(Request(WP_SAYTEXT, {std::string("Encore.", 8)}, 0, 8)));
    ASSERT_TRUE(client.ReadBare());
  }
  // Another client is served meanwhile.
  RawClient other(server_.port());
  ASSERT_TRUE(other.Send(Request(WP_GETNBMODE)));
  EXPECT_EQ(other.ReadBare(), 2);
  EXPECT_EQ(RunningChannels(), 1u);
}

TEST_F(ServerChannel, CrashedEngineEndsItsConnection) {
  NotifyListener notify;
  RawClient client(server_.port());
  ASSERT_TRUE(OpenRawChannel(client, notify, "tst"));
  ASSERT_TRUE(client.Send(Request(WP_SAYTEXT, {std::string("CRASH", 6)}, 0, 6)));
  ASSERT_EQ(client.ReadBare(), 1);
  // The engine thread recovers, writes its dump and ends; the server then
  // ends the client's connection as for any engine that ended.
  bool dumped = false;
  for (int i = 0; i < 100 && !dumped; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.dir().file("Log"))) {
      dumped = dumped || entry.path().filename().string().ends_with(".stack.log");
    }
    usleep(50000);
  }
  EXPECT_TRUE(dumped) << "a stack dump in the log directory";
  EXPECT_TRUE(WaitRunningChannels(0));
  EXPECT_TRUE(client.ClosedByServer()) << "the server ended the connection";
  EXPECT_TRUE(server_.running());
}

// The test module kvxpass leaks a block on a text starting with "LEAK": in
// the sanitizer build the server's report of it fails the test that started
// the server (unlike the engine a recovered crash abandons, above).
TEST_F(ServerChannel, ALeakInTheServerFailsItsTest) {
  if (!kvx::test::SanitizerWatch::enabled()) GTEST_SKIP() << "leaks are found by the sanitizer build";
  {
    NotifyListener notify;
    RawClient client(server_.port());
    ASSERT_TRUE(OpenRawChannel(client, notify, "tst"));
    ASSERT_TRUE(client.Send(Request(WP_SAYTEXT, {std::string("LEAK", 5)}, 0, 5)));
    ASSERT_EQ(client.ReadBare(), 1);
    ASSERT_EQ(WaitIdle(client), 2) << "the engine took the text";
  }
  ASSERT_TRUE(WaitRunningChannels(0)) << "the engine thread ended";
  EXPECT_NONFATAL_FAILURE(server_.stop(), "LeakSanitizer: detected memory leaks");
}

TEST_F(ServerChannel, SoftExitWaitsForAnOpenChannel) {
  NotifyListener notify;
  auto client = std::make_unique<RawClient>(server_.port());
  ASSERT_TRUE(OpenRawChannel(*client, notify, "tst"));
  server_.signal(SIGTERM);
  EXPECT_EQ(server_.wait_exit(std::chrono::milliseconds(800)), -1);
  client.reset();
  const int status = server_.wait_exit(std::chrono::seconds(10));
  ASSERT_NE(status, -1);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The engine of an open starts off the connection's loop; the requests a
// client sends right behind its open wait for the open's answer and are
// answered after it, in their order.
TEST_F(ServerChannel, RequestsBehindAnOpenAreAnsweredAfterIt) {
  NotifyListener notify;
  RawClient client(server_.port());
  ASSERT_TRUE(client.Send(Request(WP_NOTIFYPORT, {}, notify.port())));
  ASSERT_TRUE(client.Send(Request(WP_OPEN, {OpenParams("tst")}, 1)));
  ASSERT_TRUE(client.Send(Request(WP_GETNBMODE)));
  EXPECT_EQ(client.ReadBare(), 1) << "notification port";
  EXPECT_EQ(client.ReadBare(), 1) << "open";
  EXPECT_EQ(client.ReadBare(), 2) << "the voices (tst, bad)";
  ASSERT_TRUE(notify.Accept());
  const auto started = notify.NextOf(WPN_STATUS);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->lparam, 1);
  EXPECT_EQ(SayRaw(client, "Bonjour."), 1);
  EXPECT_EQ(WaitIdle(client), 2) << "the engine took the text";
}

// Clients that leave while their engines start: each engine is stopped and
// joined with its connection, and the server goes on opening channels.
TEST_F(ServerChannel, ClientsThatLeaveWhileTheirEnginesStartLeaveNothingBehind) {
  for (int i = 0; i < 16; ++i) {
    NotifyListener notify;
    RawClient client(server_.port());
    ASSERT_TRUE(client.Send(Request(WP_NOTIFYPORT, {}, notify.port())));
    ASSERT_TRUE(client.Send(Request(WP_OPEN, {OpenParams("tst")}, 1)));
  }
  EXPECT_TRUE(WaitRunningChannels(0));
  NotifyListener notify;
  RawClient client(server_.port());
  const auto started = OpenRawChannel(client, notify, "tst");
  ASSERT_TRUE(started);
  EXPECT_EQ(started->lparam, 1);
  EXPECT_EQ(SayRaw(client, "Bonjour."), 1);
  EXPECT_TRUE(server_.running());
}

}  // namespace
