// wavegen against a running speech server: the voice listing, with the
// server from kvxapi.conf and with an explicit address.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/support/client_config.h"
#include "tests/tools/support/process.h"
#include "tests/tools/support/temp_dir.h"
#include "tests/tools/support/test_server.h"

namespace kvx::test {
namespace {

// The port wavegen uses with -a.
constexpr int kWavegenPort = 6666;

const std::vector<TestMode> kModes = {
    {"tobiah16", 16000, 1, ""},
    {"anselm8mu", 8000, 7, ""},
    {"mirabel22", 22050, 1, ""},
};

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

const std::vector<std::string> kVoiceIds = {"anselm8mu", "mirabel22", "tobiah16"};

TEST(WavegenServer, ListsTheVoicesOfTheConfiguredServer) {
  TempDir dir;
  TestServer server(dir);
  ASSERT_TRUE(server.start(KVX_SERVER, kModes)) << server.log();
  const ProcessSetup setup = client_setup(dir, server.port());

  const ProgramResult result = run_program(KVX_WAVEGEN, {"-list"}, setup);
  EXPECT_EQ(result.exit_status, 0);
  // One identifier a line, in the server's order, nothing else.
  EXPECT_EQ(sorted_lines(result.output), kVoiceIds) << result.output;
}

TEST(WavegenServer, ListsTheVoicesOfTheServerAtAnAddress) {
  // -a always means port 6666: the test needs that port for itself.
  if (!tcp_port_free(kWavegenPort)) GTEST_SKIP() << "port 6666 is in use";
  TempDir dir;
  TestServer server(dir);
  ASSERT_TRUE(server.start(KVX_SERVER, kModes, kWavegenPort)) << server.log();
  // The configured server is another one, where nothing listens.
  const ProcessSetup setup = client_setup(dir, free_tcp_port());

  const ProgramResult result = run_program(KVX_WAVEGEN, {"-list", "-a", "127.0.0.1"}, setup);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(sorted_lines(result.output), kVoiceIds) << result.output;
}

TEST(WavegenServer, UnknownVoiceIsAnInitialisationError) {
  TempDir dir;
  TestServer server(dir);
  ASSERT_TRUE(server.start(KVX_SERVER, kModes)) << server.log();
  const ProcessSetup setup = client_setup(dir, server.port());
  dir.write("in.txt", "Bonjour.");

  const ProgramResult result =
      run_program(KVX_WAVEGEN, {"in.txt", "out.wav", "-v", "nobody16", "-d", "0"}, setup);
  EXPECT_EQ(result.exit_status, 12);
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));
}

}  // namespace
}  // namespace kvx::test
