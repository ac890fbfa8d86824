// A text stopped in the middle leaves nothing behind: through the shipped
// server on the demo's configuration (unpaced) and the client library, a
// channel of every demo text voice whose voice the set-up made, and of a
// diphone voice, speaks a long text and is stopped from the audio callback
// at several points; once kvxExitChannel has returned, no audio and no
// event of the stopped text reaches the callbacks, and the channel then
// speaks the voice's demo text exactly as a fresh channel does. The text
// voices' language modules work a sentence or more ahead of the audio, so
// a stop finds the stopped text everywhere between the client text and the
// client: in the modules, the rings, the audio output and the socket.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/kvxapi.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/server/demo_copy.h"
#include "tests/server/demo_voices.h"

namespace {

using namespace server_test;

const std::string kSource = KVX_SOURCE_DIR;
constexpr size_t kBytesPerSecond = 32000;  // 16-bit samples at 16 kHz
// Characters of the long text: unpaced, an engine speaks a text hundreds of
// times faster than real time; this one still speaks when the stop reaches
// its engine.
constexpr size_t kLongText = 300000;
// Where the long text is stopped: after this much of its audio.
constexpr size_t kStopPoints[] = {kBytesPerSecond / 2, kBytesPerSecond, 2 * kBytesPerSecond, 3 * kBytesPerSecond};

DemoTree Tree() { return {KVX_SOURCE_DIR, KVX_BUILD_DIR, KVX_DATA_ROOT}; }

// What the callbacks of one execution received.
struct Heard {
  HCHANNEL channel = nullptr;
  size_t stop_at = 0;  // 0: never stopped
  bool stopped = false;
  std::string audio;
  std::vector<unsigned> events;
  size_t late_audio = 0;  // bytes received after kvxExitChannel returned
  int late_events = 0;
};

int OnAudio(const unsigned char* data, unsigned int size, _KVX_SOUND_DATA*, void* user) {
  auto* heard = static_cast<Heard*>(user);
  if (heard->stopped) {
    heard->late_audio += size;
    return 0;
  }
  heard->audio.append(reinterpret_cast<const char*>(data), size);
  if (heard->stop_at != 0 && heard->audio.size() >= heard->stop_at) {
    kvxExitChannel(heard->channel);
    heard->stopped = true;
  }
  return 0;
}

int OnEvent(unsigned int event, unsigned int, _KVX_EVENT_DATA*, void* user) {
  auto* heard = static_cast<Heard*>(user);
  if (heard->stopped) {
    ++heard->late_events;
  } else {
    heard->events.push_back(event);
  }
  return 0;
}

const std::vector<unsigned> kStartedAndDone = {KVX_EVID_TEXT_STARTED, KVX_EVID_TEXT_DONE};

class StopVoices : public ::testing::TestWithParam<DemoVoice> {
 protected:
  void SetUp() override {
    std::string missing;
    voice_ = PickDemoVoice(Tree(), GetParam(), &missing);
    if (voice_.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(StartOnDemoVoice(server_, KVX_SERVER, Tree(), dir_, voice_)) << server_.log();
    ASSERT_EQ(kvxCreateServerContext(2, server_.port(), "127.0.0.1", &host_), KVX_OK);
    ASSERT_EQ(kvxCreateDispatcher(&dispatcher_), KVX_OK);
    // The demo text of the language, in its code page; a diphone voice
    // reads its own.
    const std::string own = kSource + "/demo/text/" + voice_ + ".txt";
    const std::string language = kSource + "/demo/text/" + GetParam().name + ".txt";
    demo_text_ = kvx::test::read_file(std::filesystem::exists(own) ? own : language);
    while (long_text_.size() < kLongText) long_text_ += demo_text_ + "\n";
  }
  void TearDown() override {
    Close();
    if (dispatcher_ != nullptr) kvxDeleteDispatcher(dispatcher_);
    if (host_ != nullptr) kvxReleaseServerContext(host_);
    server_.stop();
  }

  // A fresh channel of the voice (the last one closed).
  bool Open() {
    Close();
    if (kvxInitChannel(host_, voice_.c_str(), 0, 0, dispatcher_, &id_) != KVX_OK) return false;
    opened_ = true;
    return kvxLockChannel(host_, id_, dispatcher_, &channel_) == KVX_OK;
  }
  void Close() {
    if (channel_ != nullptr) kvxUnlockChannel(channel_);
    if (opened_) kvxCloseChannel(host_, id_);
    channel_ = nullptr;
    opened_ = false;
  }

  // Speaks text on the channel, stopped from the audio callback once
  // stop_at bytes came (0: never); the execution's result in *result.
  Heard Speak(const std::string& text, size_t stop_at, int* result) {
    Heard heard;
    heard.channel = channel_;
    heard.stop_at = stop_at;
    *result = kvxAddText(channel_, text.c_str(), nullptr);
    if (*result != KVX_OK) return heard;
    _KVX_EXEC_DATA data{};
    data.SpeechData = OnAudio;
    data.SpeechEvent = OnEvent;
    data.User = &heard;
    *result = kvxExecChannel(channel_, &data);
    return heard;
  }

  std::string EngineLog() const { return DemoEngineLog(dir_, voice_); }

  std::string voice_;
  kvx::test::TempDir dir_;
  kvx::test::TestServer server_{dir_};
  HSERVER host_ = nullptr;
  HDISPATCH dispatcher_ = nullptr;
  unsigned long id_ = 0;
  bool opened_ = false;
  HCHANNEL channel_ = nullptr;
  std::string demo_text_;
  std::string long_text_;
};

TEST_P(StopVoices, AStoppedTextLeavesNothingForTheNext) {
  ASSERT_TRUE(Open()) << EngineLog();
  int result = 0;
  const Heard alone = Speak(demo_text_, 0, &result);
  ASSERT_EQ(result, KVX_OK) << EngineLog();
  ASSERT_FALSE(alone.audio.empty());
  ASSERT_EQ(alone.events, kStartedAndDone);

  ASSERT_TRUE(Open()) << EngineLog();
  for (const size_t stop_at : kStopPoints) {
    const Heard stopped = Speak(long_text_, stop_at, &result);
    ASSERT_TRUE(stopped.stopped) << "the long text ended before " << stop_at << " bytes\n" << EngineLog();
    EXPECT_EQ(result, KVX_STOPPED) << EngineLog();
    EXPECT_EQ(stopped.late_audio, 0u) << "audio of the text stopped at " << stop_at << " bytes came after the stop";
    EXPECT_EQ(stopped.late_events, 0) << "an event of the text stopped at " << stop_at << " bytes came after the stop";

    const Heard next = Speak(demo_text_, 0, &result);
    ASSERT_EQ(result, KVX_OK) << EngineLog();
    EXPECT_EQ(next.events, kStartedAndDone) << "after the stop at " << stop_at << " bytes";
    EXPECT_TRUE(next.audio == alone.audio)
        << "after the stop at " << stop_at << " bytes the demo text gave " << next.audio.size()
        << " audio bytes, alone on a fresh channel " << alone.audio.size();
  }
}

// The text voices, and a diphone voice (tst16, the synthetic voice, where
// the set-up could not make ita16).
std::vector<DemoVoice> StopVoiceList() {
  std::vector<DemoVoice> voices(std::begin(kDemoTextVoices), std::end(kDemoTextVoices));
  voices.push_back(DemoVoice{"ita16", "tst16"});
  return voices;
}

INSTANTIATE_TEST_SUITE_P(Demo, StopVoices, ::testing::ValuesIn(StopVoiceList()),
                         [](const ::testing::TestParamInfo<DemoVoice>& info) { return std::string(info.param.name); });

}  // namespace
