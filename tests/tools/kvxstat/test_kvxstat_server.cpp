// kvxstat against a running speech server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/support/client_config.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

namespace kvx::test {
namespace {

// The port kvxstat uses without one.
constexpr int kDefaultPort = 6666;

// expect_status_block() expects exactly two installed voices, so a change to this list needs its
// count changed too.
const std::vector<TestMode> kModes = {{"tobiah16", 16000, 1, ""}, {"anselm8a", 8000, 6, ""}};

// The block of a running server with these two voices and no channel.
void expect_status_block(const ProgramResult& result) {
  EXPECT_EQ(result.exit_status, 0) << result.output;
  const std::string& out = result.output;
  // rfind with position 0 matches only at the start. Type, version, rate mode and limits are left
  // open, since they depend on the server; the line feeds around the other values stop 2 from
  // matching 20.
  EXPECT_EQ(out.rfind("Tallix/Parlomat server stat\ntype:", 0), 0u) << out;
  EXPECT_NE(out.find("\tVersion = "), std::string::npos) << out;
  EXPECT_NE(out.find("\nStatus=1 [RUNNING]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nInstalled voices #=2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nAuthRateCtrl="), std::string::npos) << out;
  EXPECT_NE(out.find("\nNb running Channels=0 / "), std::string::npos) << out;
  EXPECT_NE(out.find("\nRealTime rate:="), std::string::npos) << out;
}

TEST(KvxstatServer, StatusOfTheServerAtAnAddressAndPort) {
  TempDir dir;
  TestServer server(dir);
  ASSERT_TRUE(server.start(KVX_SERVER, kModes)) << server.log();
  // The configuration names a different, free port, so a status block can only come from the
  // address and port on the command line.
  const ProcessSetup setup = client_setup(dir, free_tcp_port());
  expect_status_block(
      run_program(KVX_KVXSTAT, {"127.0.0.1", std::to_string(server.port())}, setup));
}

TEST(KvxstatServer, StatusOfTheConfiguredServer) {
  TempDir dir;
  TestServer server(dir);
  ASSERT_TRUE(server.start(KVX_SERVER, kModes)) << server.log();
  // No arguments here, so the port has to come from the configuration.
  expect_status_block(run_program(KVX_KVXSTAT, {}, client_setup(dir, server.port())));
}

TEST(KvxstatServer, StatusOfTheServerAtAnAddressOnTheDefaultPort) {
  TempDir dir;
  TestServer server(dir);
  // This needs the fixed port, which another process may hold; that skips the test, while any
  // other failure to start fails it.
  if (!server.start(KVX_SERVER, kModes, kDefaultPort)) {
    if (server.port_taken()) GTEST_SKIP() << "port 6666 is in use";
    FAIL() << server.log();
  }
  expect_status_block(run_program(KVX_KVXSTAT, {"127.0.0.1"}, client_setup(dir, free_tcp_port())));
}

TEST(KvxstatServer, StoppedServerIsReportedNotRunning) {
  TempDir dir;
  TestServer server(dir);
  ASSERT_TRUE(server.start(KVX_SERVER, kModes)) << server.log();
  // Stopping a server that did run leaves its port with no listener. Exit status -1 reaches the
  // parent as 255.
  server.stop();
  const ProgramResult result =
      run_program(KVX_KVXSTAT, {"127.0.0.1", std::to_string(server.port())});
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.output, "Parlomat server is not running\n");
}

}  // namespace
}  // namespace kvx::test
