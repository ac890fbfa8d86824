// wavegen against a running speech server: the voice listing, with the
// server from kvxapi.conf and with an explicit address, and WAVE files
// written from the audio of a test build of the server whose voices turn
// each text into a tone of known length.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/bench/bench_modules.h"
#include "tests/tools/support/client_config.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/tools/support/wave_reader.h"

namespace kvx::test {
namespace {

namespace fs = std::filesystem;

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
  TempDir dir;
  TestServer server(dir);
  if (!server.start(KVX_SERVER, kModes, kWavegenPort)) {
    if (server.port_taken()) GTEST_SKIP() << "port 6666 is in use";
    FAIL() << server.log();
  }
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
  EXPECT_FALSE(fs::exists(dir.file("out.wav")));
}

// A server whose voices speak tones (the road's kvxtone module: 500 Hz,
// 20 ms a character of text, as 16-bit samples at the voice's rate).
class WavegenToneServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paced at about real time, so a long text takes a while to arrive.
    if (paced()) server_.set_capacity(1);
    // Engine faults are recovered, so a crashed channel leaves the server up.
    server_.set_catch_exceptions(true);
    dir_.write("voix.dsc", "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
    std::vector<TestMode> modes;
    for (const auto& [voice, rate] : {std::pair{"tobiah16", 16000}, std::pair{"anselm11", 11025}}) {
      const std::string rate_option = "prm -n " + std::to_string(rate) + "\n";
      const std::string channels = std::string(voice) + ".dsc";
      dir_.write(channels, std::string("PROCES tone\n") +
                               "IN\nmdl wininput\ni/o null\nvox all\n"
                               "SYN\nmdl kvxtone\n" + rate_option +
                               "OUT\nmdl waveout\ni/o null\n" + rate_option);
      TestMode mode;
      mode.voice = voice;
      mode.samples_per_sec = rate;
      mode.command_line = "-v " + dir_.file("voix.dsc") + " -c " + dir_.file(channels) +
                          " -p tone -e " + dir_.file(std::string(voice) + ".log");
      modes.push_back(mode);
    }
    ASSERT_TRUE(server_.start(KVX_BENCH_SERVER, modes)) << server_.log();
    setup_ = client_setup(dir_, server_.port());
  }

  ProgramResult wavegen(const std::vector<std::string>& args) {
    return run_program(KVX_WAVEGEN, args, setup_);
  }

  virtual bool paced() const { return false; }

  TempDir dir_;
  TestServer server_{dir_};
  ProcessSetup setup_;
};

TEST_F(WavegenToneServer, TextFileBecomesA16kHzWaveFileOfAllTheAudio) {
  const std::string text = "Bonjour tout le monde.";
  dir_.write("in.txt", text);
  const ProgramResult result = wavegen({"in.txt", "out.wav"});
  ASSERT_EQ(result.exit_status, 0) << result.output << server_.log();
  EXPECT_EQ(result.output, "");

  std::string why;
  const auto wave = read_wave_file(dir_.file("out.wav"), &why);
  ASSERT_TRUE(wave.has_value()) << why;
  EXPECT_EQ(wave->format_tag, 1);
  EXPECT_EQ(wave->channels, 1);
  EXPECT_EQ(wave->samples_per_sec, 16000u);
  EXPECT_EQ(wave->bits_per_sample, 16);
  EXPECT_EQ(wave->data.size(), kvx::test::tone_bytes(text.size(), 16000));
  EXPECT_EQ(fs::file_size(dir_.file("out.wav")), 48 + wave->data.size());

  // The samples are the server's, byte for byte: the tone's wave.
  std::size_t off = 0;
  for (std::size_t i = 0; i + 1 < wave->data.size(); i += 2) {
    const auto sample = static_cast<int16_t>(wave->data[i] | (wave->data[i + 1] << 8));
    const double expected =
        kvx::test::kToneAmplitude * std::sin(2 * std::numbers::pi * kvx::test::kToneHz * (i / 2) / 16000.0);
    if (std::abs(sample - expected) > 1.0) ++off;
  }
  EXPECT_EQ(off, 0u);
}

TEST_F(WavegenToneServer, TextOnTheCommandLineIsSpokenAsItIs) {
  // A text holding printf directives is sent unchanged.
  const std::string text = "100 % de %s et %n";
  const ProgramResult result =
      wavegen({text, "out.wav", "-t", "text", "-v", "anselm11", "-p", "120", "-s", "90", "-g", "500"});
  ASSERT_EQ(result.exit_status, 0) << result.output << server_.log();

  const auto wave = read_wave_file(dir_.file("out.wav"));
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->samples_per_sec, 11025u);
  EXPECT_EQ(wave->data.size(), kvx::test::tone_bytes(text.size(), 11025));
}

TEST_F(WavegenToneServer, EngineCrashMidTextEndsTheRunWithoutAFile) {
  dir_.write("in.txt", "CRASH now");
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult result = wavegen({"in.txt", "out.wav"});
  EXPECT_NE(result.exit_status, 0) << result.output;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(fs::exists(dir_.file("out.wav")));
  // The fault was the channel's alone: the server recovered and still speaks.
  EXPECT_TRUE(server_.running()) << server_.log();
  dir_.write("in2.txt", "Encore.");
  EXPECT_EQ(wavegen({"in2.txt", "out2.wav"}).exit_status, 0) << server_.log();
}

class WavegenPacedToneServer : public WavegenToneServer {
 protected:
  bool paced() const override { return true; }
};

TEST_F(WavegenPacedToneServer, InterruptedRunLeavesNoOutputFile) {
  // 1000 characters: twenty seconds of audio at real time, well beyond what
  // the pacing lets through in one burst.
  dir_.write("in.txt", std::string(1000, 'a'));
  const std::string out = dir_.file("out.wav");
  BackgroundProcess wavegen;
  ASSERT_TRUE(wavegen.start(KVX_WAVEGEN, {"in.txt", "out.wav"}, setup_));

  // Wait for the first audio behind the header, then interrupt (SIGINT).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < deadline &&
         !(fs::exists(out, ec) && fs::file_size(out, ec) > 48)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(fs::file_size(out, ec), 48u) << server_.log();
  ASSERT_TRUE(wavegen.running()) << "the text was spoken before the interruption";
  wavegen.stop();
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace kvx::test
