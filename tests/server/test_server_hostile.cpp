// Hostile client text through the shipped server on the demo's synthetic
// voice tst16 (wininput; predoc, appr, rgl, tds; waveout): texts that once
// left the channel silent for ever, embedded commands that lost or silenced
// it, and a client that leaves in the middle of a text.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/bench/raw_channel.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;
using namespace server_test;

const std::string kSource = KVX_SOURCE_DIR;
constexpr int kTextMs = 60000;  // far more than any text here takes

std::string Repeated(const std::string& piece, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}

class HostileText : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"voix.dsc", "canaux.dsc", "rsrc.dsc"}) {
      fs::copy_file(kSource + "/demo/" + file, dir_.file(file));
    }
    fs::create_directories(dir_.file("out"));
    ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir_.file("voices/tst16")).ok());
    kvx::test::TestMode mode;
    mode.voice = "tst16";
    mode.mode_file = kSource + "/demo/Data/tst16.inf";
    ASSERT_TRUE(server_.start(KVX_SERVER, {mode})) << server_.log();
    demo_text_ = kvx::test::read_file(kSource + "/demo/text/tst16.txt");
  }
  void TearDown() override { server_.stop(); }

  // The audio bytes of one text on a fresh channel; nothing when the text
  // did not end.
  std::optional<size_t> Spoken(const std::string& text) {
    RawClient client(server_.port());
    NotifyListener notify;
    notify.SetAnswer(kClientTakesAll);
    const auto started = OpenRawChannel(client, notify, "tst16");
    if (!started || started->lparam != 1) return std::nullopt;
    if (SayRaw(client, text) != 1) return std::nullopt;
    return AudioUntilTextDone(notify, kTextMs);
  }
  std::string EngineLog() const { return dir_.read("out/tst16.log"); }

  kvx::test::TempDir dir_;
  kvx::test::TestServer server_{dir_};
  std::string demo_text_;
};

// Thousands of item-making commands or lines ahead of a text fill the ring
// between predoc and appr many times over; the text is still spoken and
// ends.
TEST_F(HostileText, ManyCommandsOrLinesSpeakAndEnd) {
  for (const std::string& front :
       {Repeated("\\notif{1}", 2825), Repeated("\\pitch{0}", 2825), Repeated("\\rspl<{0}", 2825),
        Repeated("\\pause{1}", 2825), Repeated("mot\n", 3000)}) {
    const auto audio = Spoken(front + demo_text_);
    ASSERT_TRUE(audio.has_value()) << front.substr(0, 12) << "...: the text never ended\n" << EngineLog();
    EXPECT_GT(*audio, 0u) << front.substr(0, 12);
  }
}

// A raw item of a kind the commands make is refused: the channel goes on
// and speaks the text as it would without it.
TEST_F(HostileText, RawItemsOfTheCommandsKindsAreRefused) {
  const auto plain = Spoken(demo_text_);
  ASSERT_TRUE(plain.has_value()) << EngineLog();
  for (const char* raw : {"\\raw{10, 1, 00}", "\\raw{10, 0, 05}", "\\raw{43, 1, 00}", "\\raw{43, 0, 10 27}",
                          "\\raw{105, 0, 0a 00 0b 00}", "\\raw{100, 4, 01 00 18 00}", "\\raw{124, 1, 00}",
                          "\\raw{40, 8, 01 00 61 20 64 00 00 00}", "\\raw{55, 4, 61 62 63 00}"}) {
    EXPECT_EQ(Spoken(std::string(raw) + " " + demo_text_), plain) << raw << "\n" << EngineLog();
  }
  EXPECT_EQ(EngineLog().find("PERTE DE CANAL"), std::string::npos) << EngineLog();
}

// A \vox that names no voice this channel serves leaves the voice as it is:
// the whole text is spoken, and the log says why nothing switched.
TEST_F(HostileText, VoxThatSwitchesNothingLeavesTheTextSpoken) {
  const auto plain = Spoken(demo_text_);
  ASSERT_TRUE(plain.has_value()) << EngineLog();
  for (const char* vox : {"\\vox{}", "\\vox{kal16}", "\\vox{nobody}"}) {
    EXPECT_EQ(Spoken(std::string(vox) + " " + demo_text_), plain) << vox << "\n" << EngineLog();
  }
  EXPECT_NE(EngineLog().find("la voix courante est conservee"), std::string::npos) << EngineLog();
}

// A client that leaves in the middle of a long text: its engine ends at
// once, and the soft exit completes.
TEST_F(HostileText, AClientGoneMidTextLeavesNoEngineRunning) {
  {
    RawClient client(server_.port());
    NotifyListener notify;
    notify.SetAnswer(kClientTakesAll);
    const auto started = OpenRawChannel(client, notify, "tst16");
    ASSERT_TRUE(started && started->lparam == 1) << EngineLog();
    ASSERT_EQ(SayRaw(client, Repeated(demo_text_, 400)), 1);
    const auto first = notify.NextOf(WPN_DATA);
    ASSERT_TRUE(first.has_value()) << EngineLog();
    EXPECT_EQ(RunningChannels(server_.port()), 1u);
  }  // both connections close without a word
  EXPECT_TRUE(WaitRunningChannels(server_.port(), 0, 2000)) << EngineLog();
  server_.signal(SIGTERM);
  EXPECT_GE(server_.wait_exit(std::chrono::seconds(5)), 0) << "the soft exit did not complete\n" << server_.log();
}

}  // namespace
