// The server driven through the client library: voices, server
// information, start-up errors and the soft exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "client/kvxapi.h"
#include "tests/bench/raw_client.h"
#include "server_process.h"

using namespace server_test;
using namespace kvx::wire;

namespace {

// Runs the server program on a temporary configuration with two voices and checks its answers, its
// exit status and its error output. The fixture only prepares the configuration; each test starts
// the server itself, because the command-line options differ. Voice queries go through a client
// library session that Connect opens and TearDown releases, while the tests of reply order and
// soft exit send raw frames to control exactly what is on the wire and when.
class ServerProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteConf("[SERVER]\nCapacity=4\n");
    auto ondine = DefaultModeKeys("Ondine16");
    ondine["MODEINFO/Speaker"] = "Ondine";
    dir_.AddMode("Ondine16", ondine);
    auto arnaud = DefaultModeKeys("Arnaud08");
    arnaud["MODEINFO/Speaker"] = "Arnaud";
    arnaud["MODEINFO/SamplesPerSec"] = "8000";
    arnaud["MODEINFO/Gender"] = "2";
    dir_.AddMode("Arnaud08", arnaud);
    // The client library reads its own configuration from the same place.
    setenv("KORVEX_CONF_DIR", dir_.dir().path().c_str(), 1);
  }
  void TearDown() override {
    // The session is still null in tests that never call Connect. The release comes before the
    // members are destroyed, so the server object still exists at that point.
    if (session_ != nullptr) kvxReleaseServerContext(session_);
    unsetenv("KORVEX_CONF_DIR");
  }

  // A fatal assertion cannot be used in a function that returns a value, so a failed connection is
  // only recorded here and the caller must check for null.
  HSERVER Connect() {
    EXPECT_EQ(kvxCreateServerContext(2, server_.port(), "127.0.0.1", &session_), KVX_OK);
    return session_;
  }

  // Declared before the server, whose initializer uses it, and so destroyed after it.
  ServerFixtureDir dir_;
  kvx::test::TestServer server_{dir_.dir()};
  HSERVER session_ = nullptr;
};

TEST_F(ServerProtocol, VoiceListingAndServerInformation) {
  ASSERT_TRUE(server_.start_program(KVX_SERVER_BIN)) << server_.log();
  HSERVER session = Connect();
  ASSERT_NE(session, nullptr);

  _GET_SRVINFO_DATA info{};
  ASSERT_EQ(kvxGetServerInfo(session, &info), KVX_OK);
  EXPECT_EQ(info.Status, 1u);
  EXPECT_EQ(info.Version, 0x04010000u);
  EXPECT_EQ(info.InstalledVoices, 2u);
  EXPECT_EQ(info.RateMode, 0u);
  EXPECT_EQ(info.MaxRealTimeRate, 4u);
  EXPECT_EQ(info.MaxChannels, 0xFFFFFFFFu);

  _KVX_CASTLIST_DATA voice{};
  HCASTLIST cursor = nullptr;
  ASSERT_EQ(kvxFindFirstVoice(session, nullptr, 0, 0, 0, &voice, &cursor), KVX_OK);
  // The first search already fills in a voice, so both sets start with it and the loop adds the
  // rest. Sets make the listing order irrelevant.
  std::set<std::string> voices = {voice.VoiceId};
  std::set<std::string> speakers = {voice.Speaker};
  while (kvxFindNextVoice(cursor, &voice) == KVX_OK) {
    voices.insert(voice.VoiceId);
    speakers.insert(voice.Speaker);
  }
  kvxCloseCastlist(cursor);
  EXPECT_EQ(voices, (std::set<std::string>{"Arnaud08", "Ondine16"}));
  EXPECT_EQ(speakers, (std::set<std::string>{"Arnaud", "Ondine"}));

  ASSERT_EQ(kvxFindFirstVoice(session, "Arnaud08", 0, 0, 0, &voice, &cursor), KVX_OK);
  EXPECT_EQ(voice.SamplesPerSec, 8000u);
  EXPECT_EQ(voice.Gender, 2u);
  kvxCloseCastlist(cursor);
}

// A client that sends its next requests before the reply to the first gets
// every reply, in turn, however the requests fall into the server's reads.
TEST_F(ServerProtocol, RequestsSentTogetherAreAnsweredInTurn) {
  ASSERT_TRUE(server_.start_program(KVX_SERVER_BIN)) << server_.log();
  RawClient client(server_.port());
  ASSERT_TRUE(client.connected());
  std::vector<unsigned char> together;
  for (uint32_t code : {WP_GETNBMODE, WP_ENDREQUEST, WP_GETNBMODE, WP_ENDREQUEST}) {
    const std::vector<unsigned char> request = Request(code);
    together.insert(together.end(), request.begin(), request.end());
  }
  // A text request larger than the rest of the server's first read follows.
  const std::string text(3000, 'a');
  // The declared size counts the terminating null: 3000 characters make 3001 bytes.
  const std::vector<unsigned char> say = Request(WP_SAYTEXT, {text + '\0'}, 0, static_cast<uint32_t>(text.size() + 1));
  together.insert(together.end(), say.begin(), say.end());
  ASSERT_TRUE(client.Send(together));
  // Two modes give 2 and each end request gives 1; the text has no channel to speak on and gives
  // -1. The request after this loop shows that the connection is still in step.
  for (int32_t expected : {2, 1, 2, 1, -1}) EXPECT_EQ(client.ReadBare(), expected);
  ASSERT_TRUE(client.Send(Request(WP_GETNBMODE)));
  EXPECT_EQ(client.ReadBare(), 2);
}

TEST_F(ServerProtocol, SoftExitWaitsForTheLastClient) {
  ASSERT_TRUE(server_.start_program(KVX_SERVER_BIN, {"-d", "200"})) << server_.log();
  RawClient client(server_.port());
  // Getting an answer before the signal proves that the server has accepted this connection and
  // counts it as a client.
  ASSERT_TRUE(client.Send(Request(WP_GETNBMODE)));
  ASSERT_EQ(client.ReadBare(), 2);

  server_.signal(SIGTERM);
  EXPECT_EQ(server_.wait_exit(std::chrono::milliseconds(600)), -1) << "a client is still connected";
  ASSERT_TRUE(client.Send(Request(WP_GETSERVERINFO)));
  const auto info = client.ReadFrame();
  ASSERT_TRUE(info);
  // Offset 4 skips the reply's first 32-bit word. A server in normal service reports status 1, as
  // the listing test expects.
  EXPECT_EQ(kvx::get_le32(info->data() + 4), 2u) << "status: shutting down";
  ASSERT_TRUE(client.Send(Request(WP_NOTIFYPORT, {}, 5000)));
  EXPECT_EQ(client.ReadBare(), 0) << "no new channel during a soft exit";

  close(client.fd());
  const int status = server_.wait_exit(std::chrono::seconds(5));
  ASSERT_NE(status, -1);
  // The value is a wait status, so a normal exit must be told apart from death by a signal before
  // the exit code means anything.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ServerProtocol, SigtermWithoutClientsEndsWithinOneDelay) {
  ASSERT_TRUE(server_.start_program(KVX_SERVER_BIN, {"-d", "200"})) << server_.log();
  server_.signal(SIGTERM);
  const int status = server_.wait_exit(std::chrono::seconds(3));
  ASSERT_NE(status, -1);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ServerProtocol, StartUpErrors) {
  ServerFixtureDir empty;
  empty.WriteConf();
  kvx::test::TestServer noModes{empty.dir()};
  EXPECT_FALSE(noModes.start_program(KVX_SERVER_BIN));
  EXPECT_NE(noModes.log().find("Parlomat server initialization error: -2\n"), std::string::npos)
      << noModes.log();

  ASSERT_TRUE(server_.start_program(KVX_SERVER_BIN)) << server_.log();
  // A second server on the same port cannot listen.
  const int busy = ConnectLoopback(server_.port());
  // A successful connection proves that the first server holds the port, so the second one must
  // fail on it.
  ASSERT_GE(busy, 0);
  close(busy);
  kvx::test::ProcessSetup setup;
  // The second server starts where both modes are configured, so it does not stop at the earlier
  // error -2.
  setup.working_dir = dir_.dir().path().string();
  const auto second =
      kvx::test::run_program(KVX_SERVER_BIN, {"-i", "-p", std::to_string(server_.port())}, setup);
  EXPECT_NE(second.output.find("Parlomat server initialization error: -5\n"), std::string::npos) << second.output;
  // An exit status keeps only eight bits: -5 arrives as 251, and the cast to signed char turns it
  // back into -5.
  EXPECT_EQ(static_cast<signed char>(second.exit_status), -5);
}

}  // namespace
