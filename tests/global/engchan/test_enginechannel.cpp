// Engine channels running engine instances of test modules: start and its
// report, text and commands through the bridge, status, reset and stop.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "channel_fixture.h"
#include "global/engchan/setupturns.h"

namespace {

using kvx::test::ChannelConfig;
using kvx::test::Notification;
using kvx::test::reader_state;
using kvx::test::RecordingLine;
using kvx::test::RecordingSink;
using kvx::test::WaitForText;

ChannelConfig* g_config = nullptr;

class ConfigEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { g_config = new ChannelConfig(); }
  void TearDown() override {
    delete g_config;
    g_config = nullptr;
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ConfigEnvironment);

class Channel : public ::testing::Test {
 protected:
  void SetUp() override {
    reader_state().hold_init = false;
    reader_state().hold_exec = false;
    std::lock_guard<std::mutex> lock(reader_state().mutex);
    reader_state().texts.clear();
  }

  // Opens the channel on a voice and waits for the start report.
  void Open(CEngineChannel& channel, const char* voice, intptr_t expected) {
    ASSERT_EQ(channel.SetSink(&sink_), 1);
    ASSERT_EQ(channel.Start(voice), 1) << channel.StartError();
    ASSERT_TRUE(sink_.WaitFor({1159, 0, expected})) << g_config->EngineLog();
  }

  // Opens the channel on "test" and holds its engine on a text it has taken
  // until hold_exec is cleared.
  void OpenAndHold(CEngineChannel& channel) {
    Open(channel, "test", 1);
    reader_state().hold_exec = true;
    ASSERT_EQ(channel.AddText("block", 0), 1);
    ASSERT_TRUE(WaitForText("block"));
  }

  RecordingSink sink_;
  RecordingLine line_;
};

TEST_F(Channel, StartReportsToTheClientAndTextReachesTheEngine) {
  CEngineChannel channel(&line_);
  EXPECT_EQ(channel.GetStatus(), 0);
  Open(channel, "test", 1);
  EXPECT_EQ(sink_.Connects(), 1);
  EXPECT_EQ(line_.Voice(), "test");
  EXPECT_TRUE(line_.WaitFor(CAbstractLineStatus::kReady));
  EXPECT_EQ(channel.GetStatus(), 2);

  EXPECT_EQ(channel.AddText("hello", 0), 1);
  EXPECT_TRUE(WaitForText("hello"));
  EXPECT_TRUE(line_.WaitFor(CAbstractLineStatus::kSpeaking));

  EXPECT_EQ(channel.Stop(), 0);
  EXPECT_TRUE(line_.WaitFor(CAbstractLineStatus::kEnded)) << g_config->EngineLog();
  EXPECT_EQ(channel.Stop(), -3);
  EXPECT_EQ(channel.AddText("late", 0), -3);
}

TEST_F(Channel, FailedInitIsReportedAndRefusesText) {
  CEngineChannel channel(&line_);
  Open(channel, "badinit", -1);
  EXPECT_TRUE(line_.WaitFor(CAbstractLineStatus::kEnded));
  EXPECT_EQ(channel.GetStatus(), 1);
  EXPECT_EQ(channel.AddText("x", 0), -3);
  EXPECT_EQ(channel.PostCommand('S', 120), -3);
  EXPECT_EQ(channel.Reset(), -3);
  EXPECT_TRUE(sink_.WaitFor({1159, 1, -3}));
}

TEST_F(Channel, StatusWhileTheEngineInitialises) {
  reader_state().hold_init = true;
  CEngineChannel channel(&line_);
  channel.SetSink(&sink_);
  ASSERT_EQ(channel.Start("test"), 1);
  EXPECT_EQ(channel.GetStatus(), 1);
  // Text sent before the engine runs is kept but refused; a second one finds
  // the first still waiting.
  EXPECT_EQ(channel.AddText("early", 0), -3);
  EXPECT_EQ(channel.AddText("second", 6), -5);
  reader_state().hold_init = false;
  ASSERT_TRUE(sink_.WaitFor({1159, 0, 1}));
  EXPECT_TRUE(WaitForText("early"));
}

// The scheduling policies of this process's threads named name (field 41
// of each thread's stat file).
std::vector<int> PoliciesOfThreadsNamed(const std::string& name) {
  std::vector<int> policies;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return policies;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream file(std::string("/proc/self/task/") + entry->d_name + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || stat.substr(open + 1, close - open - 1) != name) {
      continue;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 41 && fields >> field; ++i) {
      if (i == 41) policies.push_back(std::stoi(field));
    }
  }
  closedir(tasks);
  return policies;
}

// Engine threads set up as batch work, whatever thread starts them (an
// engine loading its data does not preempt the channels that speak), and
// run their channel under the normal policy once their engine has started.
TEST_F(Channel, TheEngineSetsUpAsBatchWorkAndSpeaksAsNormalWork) {
  reader_state().hold_init = true;
  CEngineChannel channel(&line_);
  channel.SetSink(&sink_);
  ASSERT_EQ(channel.Start("test"), 1);
  std::vector<int> policies;
  for (int i = 0; i < 200 && policies != std::vector<int>{SCHED_BATCH}; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    policies = PoliciesOfThreadsNamed("kvx-engine");
  }
  EXPECT_EQ(channel.GetStatus(), 1) << "the engine is still setting up";
  EXPECT_EQ(policies, std::vector<int>{SCHED_BATCH});
  reader_state().hold_init = false;
  ASSERT_TRUE(sink_.WaitFor({1159, 0, 1}));
  EXPECT_EQ(PoliciesOfThreadsNamed("kvx-engine"), std::vector<int>{SCHED_OTHER});
}

bool WaitForInitsBegun(int count) {
  for (int i = 0; i < 400 && reader_state().inits_begun < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return reader_state().inits_begun >= count;
}

// Engines set up one at a time: while one holds its turn the next waits,
// and a set-up that holds the turn past the wait limit no longer holds the
// others back. The turn is free again once both are done.
TEST_F(Channel, EnginesSetUpInTurns) {
  reader_state().hold_init = true;
  const int before = reader_state().inits_begun;
  CEngineChannel first(&line_);
  first.SetSink(&sink_);
  ASSERT_EQ(first.Start("test"), 1);
  ASSERT_TRUE(WaitForInitsBegun(before + 1));

  RecordingLine secondLine;
  RecordingSink secondSink;
  CEngineChannel second(&secondLine);
  second.SetSink(&secondSink);
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(second.Start("test"), 1);
  ASSERT_TRUE(WaitForInitsBegun(before + 2)) << "the second set-up waits for ever";
  EXPECT_GE(std::chrono::steady_clock::now() - asked, kvx::kSetUpTurnWait) << "the second set-up did not wait its turn";

  reader_state().hold_init = false;
  ASSERT_TRUE(sink_.WaitFor({1159, 0, 1}));
  ASSERT_TRUE(secondSink.WaitFor({1159, 0, 1}));
  EXPECT_FALSE(kvx::SetUpTurnTaken());
}

TEST_F(Channel, TenthPendingCommandIsRefused) {
  CEngineChannel channel(&line_);
  OpenAndHold(channel);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(channel.PostCommand('S', 100 + i), 1) << i;
  EXPECT_EQ(channel.PostCommand('S', 200), 0);
  EXPECT_EQ(channel.GetStatus() & 4, 4);
  reader_state().hold_exec = false;
}

TEST_F(Channel, ResetIsConfirmedByTheEngine) {
  CEngineChannel channel(&line_);
  Open(channel, "test", 1);
  EXPECT_EQ(channel.Reset(), 1);
  EXPECT_TRUE(sink_.WaitFor({1159, 1, 1})) << g_config->EngineLog();
}

// A client that does not wait for the end of its stop sends its next text
// while the engine still works on the reset: the text is accepted, so it
// must be spoken once the reset is over, not dropped with the stopped one.
TEST_F(Channel, TextSentDuringAResetIsSpokenAfterIt) {
  CEngineChannel channel(&line_);
  OpenAndHold(channel);
  ASSERT_EQ(channel.Reset(), 1);
  EXPECT_EQ(channel.GetStatus(), 4);
  EXPECT_EQ(channel.AddText("after", 0), 1);
  reader_state().hold_exec = false;
  EXPECT_TRUE(sink_.WaitFor({1159, 1, 1})) << g_config->EngineLog();
  EXPECT_TRUE(WaitForText("after")) << g_config->EngineLog();
}

TEST_F(Channel, ParametersAreKeptForTheClient) {
  CEngineChannel channel(&line_);
  Open(channel, "test", 1);
  EXPECT_EQ(channel.GetSpeed(), 100);
  EXPECT_EQ(channel.GetPitch(), 100);
  EXPECT_EQ(channel.GetVolume(), 32767);
  EXPECT_EQ(channel.SetSpeed(150), 1);
  EXPECT_EQ(channel.SetPitch(80), 1);
  EXPECT_EQ(channel.SetVolume(1000), 1);
  EXPECT_EQ(channel.GetSpeed(), 150);
  EXPECT_EQ(channel.GetPitch(), 80);
  EXPECT_EQ(channel.GetVolume(), 1000);
}

TEST_F(Channel, DestructorStopsAndJoinsARunningEngine) {
  {
    CEngineChannel channel(&line_);
    Open(channel, "test", 1);
  }
  EXPECT_EQ(line_.States().back(), CAbstractLineStatus::kEnded);
}

TEST_F(Channel, BatchModeChannelEndsAfterItsEngine) {
  ASSERT_EQ(rt_set_mode(RT_MODE_BATCH), 0);
  {
    CEngineChannel channel(&line_);
    Open(channel, "test", 1);
    EXPECT_EQ(channel.AddText("batch", 0), 1);
    EXPECT_TRUE(WaitForText("batch"));
  }
  rt_set_mode(RT_MODE_SHARED);
  EXPECT_EQ(line_.States().back(), CAbstractLineStatus::kEnded);
}

TEST_F(Channel, SinkIsClearedOnlyWhenTheLockIsFree) {
  CEngineChannel channel(&line_);
  EXPECT_EQ(channel.SetSink(&sink_), 1);
  EXPECT_EQ(channel.ClearSink(), 1);
  EXPECT_EQ(channel.Reset(), -3);
  EXPECT_TRUE(sink_.Sent().empty());
}

struct RefusedVoice {
  const char* voice;
};

class VoiceRefused : public Channel, public ::testing::WithParamInterface<RefusedVoice> {};

TEST_P(VoiceRefused, NoEngineStarts) {
  CEngineChannel channel(&line_);
  channel.SetSink(&sink_);
  EXPECT_EQ(channel.Start(GetParam().voice), -1);
  EXPECT_FALSE(channel.StartError().empty());
  EXPECT_EQ(channel.GetStatus(), 0);
  EXPECT_EQ(channel.ArgCount(), 1);
  EXPECT_STREQ(channel.Arg(0), "HALVI32");
  EXPECT_TRUE(sink_.Sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Channel, VoiceRefused,
                         ::testing::Values(RefusedVoice{"-d /data/x.dat -e null"}, RefusedVoice{"../Data/test"},
                                           RefusedVoice{"Data/test"}, RefusedVoice{""}));

TEST_F(Channel, RawCommandLineWhenTheServerAllowsIt) {
  g_config->AllowRawCommandLine(true);
  CEngineChannel channel(&line_);
  Open(channel, "-d /data/x.dat -e null", -1);
  g_config->AllowRawCommandLine(false);
  ASSERT_EQ(channel.ArgCount(), 5);
  const char* const expected[] = {"HALVIX", "-d", "/data/x.dat", "-e", "null"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(channel.Arg(i), expected[i]) << i;
  EXPECT_EQ(line_.Voice(), "");
}

TEST_F(Channel, SecondOpenIsRefused) {
  CEngineChannel channel(&line_);
  Open(channel, "test", 1);
  EXPECT_EQ(channel.Start("test"), -1);
}

}  // namespace
