/*
 * Checks the status of one client line and the text screen that shows such lines. A line looks up
 * its voice in a CModeEnum to learn the real-time byte rate, then relates the bytes counted in a
 * time window to it, 1000 meaning exactly real time. The tests pass the clock in as milliseconds,
 * so no result depends on real time. State changes go to an owner, and the screen writes its
 * terminal sequences to a stream that is compared as text.
 */
#include "server/vodralinestatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "server/clientcontext.h"
#include "server/modeenum.h"
#include "server/statusserver.h"
#include "server_test_util.h"

using server_test::DefaultModeKeys;
using server_test::TempDir;
using server_test::WriteModeFile;

namespace {

// Records the states a line reports to its owner.
class RecordingOwner : public CClientContext {
 public:
  int SetLineStatus(CAbstractLineStatus*) override { return 0; }
  CAbstractLineStatus* GetLineStatus(bool) override { return nullptr; }
  int ReplyFrame(const void*, unsigned long, unsigned long) override { return 0; }
  // The number is stored as the line passes it on, which lets a test see whether it was changed on
  // the way.
  void OnLineState(int state) override { states.push_back(state); }
  std::vector<int> states;
};

class LineStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto linear = DefaultModeKeys("lin16");  // 16000 Hz, 16-bit: 32000 bytes/s
    WriteModeFile(dir_, "lin16.inf", linear);
    auto alaw = DefaultModeKeys("alaw8");
    alaw["MODEINFO/SamplesPerSec"] = "8000";
    // Format tag 6 is A-law, with one byte a sample, so 8000 Hz gives 8000 bytes/s.
    alaw["MODEINFO/FormatTag"] = "6";
    WriteModeFile(dir_, "alaw8.inf", alaw);
    auto broken = DefaultModeKeys("zero");
    broken["MODEINFO/SamplesPerSec"] = "0";
    WriteModeFile(dir_, "zero.inf", broken);
    auto unset = DefaultModeKeys("unset");
    unset.erase("MODEINFO/SamplesPerSec");
    WriteModeFile(dir_, "unset.inf", unset);
    // Init reads the folder, so it has to follow the last mode file written.
    ASSERT_EQ(modes_.Init(), 1);
  }

  TempDir dir_;
  // Declared after dir_, whose path it needs when it is constructed.
  CModeEnum modes_{dir_.path()};
};

// A voice without a mode file and voices with a zero or missing sample rate all fall back to 8000
// bytes/s. The unknown voice differs just in its negative mode index; its name is kept as given.
TEST_F(LineStatusTest, RealTimeByteRateOfTheVoice) {
  struct Case {
    const char* voice;
    int rate;
    bool known;
  } cases[] = {{"lin16", 32000, true}, {"alaw8", 8000, true}, {"nosuch", 8000, false},
               {"zero", 8000, true},   {"unset", 8000, true}};
  for (const Case& c : cases) {
    CVodraLineStatus line(&modes_, "127.0.0.1");
    line.SetVoiceName(c.voice);
    EXPECT_EQ(line.GetRealTimeRate(), c.rate) << c.voice;
    EXPECT_EQ(line.GetModeIndex() >= 0, c.known) << c.voice;
    EXPECT_STREQ(line.GetVoiceName(), c.voice);
  }
}

TEST_F(LineStatusTest, ExactRealTimeShowsOneThousand) {
  CVodraLineStatus line(&modes_, "127.0.0.1");
  line.SetVoiceName("lin16");
  line.AddBytesAt(3200, 10000);       // opens the window
  // Eleven blocks of 3200 bytes make 35200 in one second, against 32000 for the voice: 35200 *
  // 1000 / 32000 = 1100.
  for (int t = 1; t <= 10; ++t) line.AddBytesAt(3200, 10000 + 100 * t);
  // 35200 bytes over 1000 ms: the block that opened the window counts too.
  EXPECT_EQ(line.ComputeRateAt(false, 11000), 1100);
  CVodraLineStatus exact(&modes_, "127.0.0.1");
  exact.SetVoiceName("lin16");
  // An empty block opens the window without adding bytes, so the next 32000 bytes over 1000 ms
  // come out at exactly 1000.
  exact.AddBytesAt(0, 5000);
  exact.AddBytesAt(32000, 6000);
  EXPECT_EQ(exact.ComputeRateAt(true, 6000), 1000);
  EXPECT_FALSE(exact.Changed());
  // The window restarted at 6000 and nothing came since: the last rate is
  // kept once, then the idle window shows 0.
  EXPECT_EQ(exact.ComputeRateAt(true, 7000), 1000);
  EXPECT_EQ(exact.ComputeRateAt(true, 8000), 0);
  // The window now runs from 8000 to 9000, so 16000 bytes in one second give 500.
  exact.AddBytesAt(16000, 9000);
  EXPECT_EQ(exact.ComputeRateAt(false, 9000), 500) << "half the voice's byte rate";
}

TEST_F(LineStatusTest, NoSpanKeepsTheLastRate) {
  CVodraLineStatus line(&modes_, "127.0.0.1");
  EXPECT_EQ(line.ComputeRateAt(false, 1000), 0);
  line.AddBytesAt(8000, 2000);
  EXPECT_EQ(line.ComputeRateAt(false, 2000), 0) << "window start and last count coincide";
  line.SetByteCountAt(0, 2500);
  EXPECT_TRUE(line.Changed());
}

TEST(LineStatus, StatesAreToldToTheOwner) {
  RecordingOwner owner;
  // Null modes and a null client name are accepted, and placeholder texts stand in for the missing
  // names.
  CVodraLineStatus line(nullptr, nullptr);
  line.SetOwner(&owner);
  EXPECT_STREQ(line.GetStateText(), "Initializing");
  EXPECT_STREQ(line.GetClientName(), "....");
  EXPECT_STREQ(line.GetVoiceName(), "NO VOICE");
  EXPECT_STREQ(line.GetNetStatusText(), "Connected");
  // 0 and 6 are outside the known states and become 3, both in the text and in the number the
  // owner receives.
  const int given[] = {1, 2, 0, 6, 4, 5};
  const char* texts[] = {"Ready", "Speaking", "Error", "Error", "Ending", "Ended"};
  for (size_t i = 0; i < std::size(given); ++i) {
    line.SetState(given[i]);
    EXPECT_STREQ(line.GetStateText(), texts[i]) << given[i];
  }
  EXPECT_EQ(owner.states, (std::vector<int>{1, 2, 3, 3, 4, 5}));
}

TEST(StatusScreen, FrameAndLines) {
  char* text = nullptr;
  size_t size = 0;
  // The buffer and its size are dependable only after a flush or close, so the stream is closed
  // before they are read. The inner block ends the screen's life before that, and the buffer is
  // then released with free.
  FILE* out = open_memstream(&text, &size);
  {
    CStatusServerText screen("Quorel Parlomat Dictra V4.100", out);
    CVodraLineStatus a(nullptr, "10.0.0.1");
    CVodraLineStatus b(nullptr, "10.0.0.2");
    EXPECT_EQ(screen.AddLine(&a), 0);
    EXPECT_EQ(screen.AddLine(&b), 1);
    EXPECT_EQ(b.GetLineNumber(), 1);
    screen.SetStatus("0/16 Channels");
    EXPECT_EQ(screen.DrawFrame(), 1);
    // Starting at index 1 leaves out the first line, which is why its address must not appear in
    // the output.
    screen.DrawLines(1, 0);
    screen.PlaceCursor();
    screen.RemoveLine(&a);
    EXPECT_EQ(screen.GetCount(), 1);
  }
  std::fclose(out);
  const std::string drawn(text, size);
  std::free(text);
  // Position 0 means the output begins with clearing the screen and moving to the top left corner.
  EXPECT_EQ(drawn.find("\033[2J\033[1;1HQuorel Parlomat Dictra V4.100 COMMAND (h for help) : "), 0u);
  EXPECT_NE(drawn.find("\033[2;1HSTATUS:0/16 Channels"), std::string::npos);
  EXPECT_NE(drawn.find("\033[7m\033[4;1HVoice\033[4;11HTTS Status\033[4;26HClient\033[4;46HNet Status"
                       "\033[4;61HOutputRate\033[27m\n"),
            std::string::npos);
  EXPECT_NE(drawn.find("\033[1GNO VOICE\033[11GInitializing\033[26G10.0.0.2\033[46GConnected\033[61G0\n"),
            std::string::npos);
  EXPECT_EQ(drawn.find("10.0.0.1"), std::string::npos) << "DrawLines starts at the first index given";
  // The title has 29 characters and the prompt text 24, which gives column 53.
  EXPECT_NE(drawn.find("\033[1;53H"), std::string::npos) << "cursor after the prompt";
}

}  // namespace
