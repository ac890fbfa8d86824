// Channels of the client library on a server whose engine speaks tones and
// records what its text input writes (kvxrec -l): a stop and the next text
// on the same channel, the identifiers of the channels, and a paced
// channel's first audio.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/kvxapi.h"
#include "client/voicepipe.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

namespace {

struct Spoken {
  size_t bytes = 0;
  HCHANNEL stop_after_first_block = nullptr;
  std::chrono::steady_clock::time_point first_audio{};
};

int on_data(const unsigned char*, unsigned int size, _KVX_SOUND_DATA*, void* user) {
  auto* spoken = static_cast<Spoken*>(user);
  if (spoken->bytes == 0) spoken->first_audio = std::chrono::steady_clock::now();
  spoken->bytes += size;
  if (spoken->stop_after_first_block != nullptr) {
    kvxExitChannel(spoken->stop_after_first_block);
    spoken->stop_after_first_block = nullptr;
  }
  return 0;
}

// A channel handle is the library's channel object. Its class is internal
// to the library (no type information exported): the file is built without
// the sanitizer's type check of such calls.
unsigned long ChannelId(HCHANNEL channel) {
  return reinterpret_cast<CVoicepipe*>(channel)->GetIdChannel();
}

class ServerSpeech : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("voix.dsc", "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
    dir_.write("canaux.dsc", "PROCES kvxtone\n"
                             "IN\nmdl wininput kvxrec\ni/o null\nvox all\nprm -l " + dir_.file("input.items") + "\n"
                             "SYN\nmdl kvxtone\n"
                             "OUT\nmdl waveout\ni/o null\n");
    kvx::test::TestMode mode;
    mode.voice = "tone";
    mode.command_line = "-v " + dir_.file("voix.dsc") + " -c " + dir_.file("canaux.dsc") + " -p kvxtone -e " +
                        dir_.file("engine.log");
    ASSERT_TRUE(server_.start(KVX_BENCH_SERVER, {mode})) << server_.log();
    ASSERT_EQ(kvxCreateServerContext(2, server_.port(), "127.0.0.1", &host_), KVX_OK);
    ASSERT_EQ(kvxCreateDispatcher(&dispatcher_), KVX_OK);
  }
  void TearDown() override {
    for (unsigned long id : opened_) kvxCloseChannel(host_, id);
    if (dispatcher_ != nullptr) kvxDeleteDispatcher(dispatcher_);
    if (host_ != nullptr) kvxReleaseServerContext(host_);
    server_.stop();
  }

  // Opens a channel on the tone voice and takes it.
  HCHANNEL Open(unsigned long* id) {
    if (kvxInitChannel(host_, "tone", 0, 0, dispatcher_, id) != KVX_OK) return nullptr;
    opened_.push_back(*id);
    HCHANNEL channel = nullptr;
    return kvxLockChannel(host_, *id, dispatcher_, &channel) == KVX_OK ? channel : nullptr;
  }
  static _KVX_EXEC_DATA ExecData(Spoken* spoken) {
    _KVX_EXEC_DATA data{};
    data.SpeechData = on_data;
    data.User = spoken;
    return data;
  }
  int Speak(HCHANNEL channel, const std::string& text, Spoken* spoken) {
    if (kvxAddText(channel, text.c_str(), nullptr) != KVX_OK) return -1;
    _KVX_EXEC_DATA data = ExecData(spoken);
    return kvxExecChannel(channel, &data);
  }
  // Handles the channels' events until done() holds; false when a minute of
  // waiting for events passed first.
  template <typename Done>
  bool ProcessUntil(Done done) {
    for (int round = 0; round < 600 && !done(); ++round) kvxGetandProcess(dispatcher_, 100);
    return done();
  }
  // The items the engine's text input wrote, one a line.
  std::vector<std::string> InputItems() const {
    std::vector<std::string> items;
    const std::string text = dir_.read("input.items");
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      items.push_back(text.substr(at, end - at));
    }
    return items;
  }
  // The last text the engine's text input wrote ("{...}"), empty when none.
  std::string LastText() const {
    std::string last;
    for (const std::string& item : InputItems()) {
      if (item.rfind("SYC_TXT", 0) == 0) last = item.substr(item.find('{'));
    }
    return last;
  }
  std::string Log() const { return dir_.read("engine.log") + server_.log(); }

  kvx::test::TempDir dir_;
  kvx::test::TestServer server_{dir_};
  HSERVER host_ = nullptr;
  HDISPATCH dispatcher_ = nullptr;
  std::vector<unsigned long> opened_;
};

TEST_F(ServerSpeech, TheTextAfterAStopStartsOnTheChannelVoice) {
  unsigned long id = 0;
  HCHANNEL channel = Open(&id);
  ASSERT_NE(channel, nullptr) << Log();
  Spoken first;
  first.stop_after_first_block = channel;
  ASSERT_EQ(Speak(channel, std::string(400, 'a'), &first), KVX_STOPPED) << Log();
  Spoken second;
  ASSERT_EQ(Speak(channel, "Encore.", &second), KVX_OK) << Log();
  EXPECT_GT(second.bytes, 0u);

  // Items of the text input: its voice at open, the first text, then after
  // the stop's purge the voice again before the second text.
  std::vector<std::string> seen;
  for (const std::string& item : InputItems()) {
    if (item.rfind("SYC_VOX", 0) == 0) seen.push_back(item);
    if (item.rfind("SYC_TXT", 0) == 0) seen.push_back(item.substr(item.find('{')));
  }
  ASSERT_GE(seen.size(), 4u) << Log();
  EXPECT_EQ(seen.front(), "SYC_VOX          fr1");
  EXPECT_EQ(seen.back(), "{Encore.}");
  EXPECT_EQ(seen[seen.size() - 2], "SYC_VOX          fr1") << "the voice item comes back after the purge";
}

// An asynchronous stop does not wait for the server: the next text goes out
// while the engine may still be resetting. It is accepted, so the engine
// must take it once the reset is over instead of dropping it with the
// stopped one.
TEST_F(ServerSpeech, ATextStartedRightAfterAnAsynchronousStopIsNotDropped) {
  unsigned long id = 0;
  HCHANNEL channel = Open(&id);
  ASSERT_NE(channel, nullptr) << Log();
  Spoken spoken;
  _KVX_EXEC_DATA data = ExecData(&spoken);
  ASSERT_EQ(kvxAddText(channel, std::string(400, 'a').c_str(), nullptr), KVX_OK);
  ASSERT_EQ(kvxStartChannel(channel, &data), KVX_OK) << Log();
  ASSERT_TRUE(ProcessUntil([&] { return spoken.bytes > 0; })) << Log();
  ASSERT_EQ(kvxExitChannel(channel), KVX_OK);

  ASSERT_EQ(kvxAddText(channel, "Encore.", nullptr), KVX_OK);
  ASSERT_EQ(kvxStartChannel(channel, &data), KVX_OK) << Log();
  EXPECT_TRUE(ProcessUntil([&] { return LastText() == "{Encore.}"; })) << Log();
}

TEST_F(ServerSpeech, ChannelsKnowTheirIdentifiers) {
  unsigned long first_id = 0, second_id = 0;
  HCHANNEL first = Open(&first_id);
  HCHANNEL second = Open(&second_id);
  ASSERT_NE(first, nullptr) << Log();
  ASSERT_NE(second, nullptr) << Log();
  EXPECT_NE(first_id, second_id);
  EXPECT_EQ(ChannelId(first), first_id);
  EXPECT_EQ(ChannelId(second), second_id);
}

// Pacing at the capacity 1: the channel may run 4 s ahead of real time.
class PacedServerSpeech : public ServerSpeech {
 protected:
  void SetUp() override {
    server_.set_capacity(1);
    ServerSpeech::SetUp();
  }
};

// After a 5 s text the channel is at the lead the pacing allows; the next
// text's first audio still comes at once (the block pays its time after it
// went out), not after the block's own second of audio.
TEST_F(PacedServerSpeech, TheNextTextsFirstAudioComesAtOnce) {
  unsigned long id = 0;
  HCHANNEL channel = Open(&id);
  ASSERT_NE(channel, nullptr) << Log();
  Spoken ahead;
  ASSERT_EQ(Speak(channel, std::string(250, 'a'), &ahead), KVX_OK) << Log();
  Spoken next;
  const auto said = std::chrono::steady_clock::now();
  ASSERT_EQ(Speak(channel, std::string(50, 'a'), &next), KVX_OK) << Log();
  ASSERT_GT(next.bytes, 0u);
  EXPECT_LT(next.first_audio - said, std::chrono::milliseconds(100));
}

}  // namespace
