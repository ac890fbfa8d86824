// The whole road through the server: a test build of the server whose
// channels run text input, a tone generator and the audio output, driven
// through the real client library. Texts become tones of a known length.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/kvxapi.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

namespace {

// Checks the path from client library to server and back by counting audio bytes. For each test
// the fixture starts a server with one "tone" channel, connects, opens the channel and locks it. A
// test queues texts with kvxAddText, then kvxExecChannel delivers blocks and events to on_data and
// on_event, which collect them in the Received passed as user data. As a tone's length follows
// from its text, byte totals show whether anything was lost, cut or repeated. The rate here must
// match the one the server mode is given, which is why both use this constant.
constexpr int kRate = 8000;

// What the client's callbacks saw.
struct Received {
  size_t bytes = 0;
  int blocks = 0;
  std::vector<std::pair<unsigned, void*>> events;  // (event, tag)
  std::function<void(Received&)> on_block;         // called after each block

  int count(unsigned event) const {
    int n = 0;
    for (const auto& e : events) n += e.first == event;
    return n;
  }
};

int on_data(const unsigned char*, unsigned int size, _KVX_SOUND_DATA*, void* user) {
  auto* r = static_cast<Received*>(user);
  r->bytes += size;
  ++r->blocks;
  // Runs after the totals are updated, so a hook that tests blocks == 2 acts during the second
  // block.
  if (r->on_block) r->on_block(*r);
  return 0;
}

int on_event(unsigned int event, unsigned int, _KVX_EVENT_DATA* data, void* user) {
  static_cast<Received*>(user)->events.emplace_back(event, data != nullptr ? data->Tag : nullptr);
  return 0;
}

// Counts bytes of the text, so the test texts keep to plain ASCII, where one byte is one
// character.
size_t tone_bytes(const std::string& text) { return kvx::test::tone_bytes(text.size(), kRate); }

class RoadThroughTheServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const kvx::test::TestMode mode = kvx::test::ToneMode(dir_, "tone", kRate, dir_.file("engine.log"));
    ASSERT_TRUE(server_.start(KVX_BENCH_SERVER, {mode})) << server_.log();

    ASSERT_EQ(kvxCreateServerContext(2, server_.port(), "127.0.0.1", &host_), KVX_OK);
    ASSERT_EQ(kvxCreateDispatcher(&dispatcher_), KVX_OK);
    // The channel opens only when the server reports the engine started
    // (WPN_STATUS 0, 1).
    ASSERT_EQ(kvxInitChannel(host_, "tone", 0, 0, dispatcher_, &id_), KVX_OK) << EngineLog();
    opened_ = true;
    ASSERT_EQ(kvxLockChannel(host_, id_, dispatcher_, &channel_), KVX_OK);
  }
  // GoogleTest calls this even when an assertion in SetUp failed, so each handle is checked first.
  // The order is the reverse of the opening: channel lock, channel, dispatcher, server context,
  // then the server.
  void TearDown() override {
    if (channel_ != nullptr) kvxUnlockChannel(channel_);
    if (opened_) kvxCloseChannel(host_, id_);
    if (dispatcher_ != nullptr) kvxDeleteDispatcher(dispatcher_);
    if (host_ != nullptr) kvxReleaseServerContext(host_);
    server_.stop();
  }

  // The result keeps a pointer to received, which must outlive every kvxExecChannel call made with
  // it.
  _KVX_EXEC_DATA ExecData(Received* received, uint32_t free_space = 0) {
    _KVX_EXEC_DATA data{};
    data.SpeechData = on_data;
    data.SpeechEvent = on_event;
    data.Sound.FreeSpace = free_space;
    data.User = received;
    return data;
  }
  // Pumps the client's events for about ms.
  void Pump(int ms) {
    // The deadline is checked only between calls, so the last one may run slightly past it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) kvxGetandProcess(dispatcher_, 20);
  }
  std::string EngineLog() const { return dir_.read("engine.log") + server_.log(); }

  kvx::test::TempDir dir_;
  // Must stay declared after dir_: it is constructed with the directory and, as members are
  // destroyed in reverse order, goes before it.
  kvx::test::TestServer server_{dir_};
  HSERVER host_ = nullptr;
  HDISPATCH dispatcher_ = nullptr;
  unsigned long id_ = 0;
  bool opened_ = false;
  HCHANNEL channel_ = nullptr;
};

TEST_F(RoadThroughTheServer, TwoTextsBecomeTwoTonesEachReportedDone) {
  const std::string first = "Bonjour tout le monde.";
  const std::string second = "Une seconde phrase, un peu plus longue que la premiere.";
  // Only the addresses matter: they come back as event tags and tell the two texts apart.
  int tag1 = 1, tag2 = 2;
  ASSERT_EQ(kvxAddText(channel_, first.c_str(), &tag1), KVX_OK);
  ASSERT_EQ(kvxAddText(channel_, second.c_str(), &tag2), KVX_OK);
  Received received;
  auto data = ExecData(&received);
  // The second text goes out when the server asks for more (WPN_NEEDTEXT).
  ASSERT_EQ(kvxExecChannel(channel_, &data), KVX_OK) << EngineLog();
  // 22 and 55 characters at 320 bytes each: 7040 + 17600 = 24640 bytes.
  EXPECT_EQ(received.bytes, tone_bytes(first) + tone_bytes(second));
  EXPECT_EQ(received.count(KVX_EVID_TEXT_STARTED), 2);
  ASSERT_EQ(received.count(KVX_EVID_TEXT_DONE), 2);
  std::vector<void*> done;
  for (const auto& e : received.events) {
    if (e.first == KVX_EVID_TEXT_DONE) done.push_back(e.second);
  }
  // Compares the tags in order of arrival, so texts reported done in the wrong order fail even
  // though the count is right.
  EXPECT_EQ(done, (std::vector<void*>{&tag1, &tag2}));
}

TEST_F(RoadThroughTheServer, BlocksFitTheClientsFreeSpace) {
  const std::string text(200, 'a');  // 4 s of tone
  ASSERT_EQ(kvxAddText(channel_, text.c_str(), nullptr), KVX_OK);
  Received received;
  size_t largest = 0;
  // The lambda keeps the previous total in last, so the difference is the size of the newest
  // block: a total going from 3000 to 5500 means a block of 2500.
  received.on_block = [&largest, last = size_t{0}](Received& r) mutable {
    largest = std::max(largest, r.bytes - last);
    last = r.bytes;
  };
  auto data = ExecData(&received, 3000);
  ASSERT_EQ(kvxExecChannel(channel_, &data), KVX_OK) << EngineLog();
  EXPECT_EQ(received.bytes, tone_bytes(text));
  EXPECT_LE(largest, 3000u);
  // 64000 bytes in blocks of at most 3000 need at least 22; the integer division gives 21, a
  // slightly looser bound.
  EXPECT_GE(received.blocks, static_cast<int>(tone_bytes(text) / 3000));
}

TEST_F(RoadThroughTheServer, APausedChannelGetsNothingUntilItResumes) {
  const std::string text(150, 'p');
  ASSERT_EQ(kvxAddText(channel_, text.c_str(), nullptr), KVX_OK);
  Received received;
  received.on_block = [this](Received& r) {
    if (r.blocks == 2) kvxPauseChannel(channel_);
  };
  auto data = ExecData(&received, 2000);
  ASSERT_EQ(kvxExecChannel(channel_, &data), KVX_PAUSED) << EngineLog();
  Pump(300);  // the server hears "paused" in its flow-control questions
  // Taken after the first pump, so blocks already on their way when the pause was made do not
  // count against it; only the second pump must bring nothing.
  const size_t while_paused = received.bytes;
  Pump(300);
  EXPECT_EQ(received.bytes, while_paused) << "nothing reaches a paused client";
  // Shows that the pause fell inside the text; had all 48000 bytes arrived already, the check
  // above would prove nothing.
  EXPECT_LT(while_paused, tone_bytes(text));

  received.on_block = nullptr;
  // Uses the same data and Received again, so the total covers both runs and equals one whole tone
  // only if the pause neither lost nor repeated audio.
  ASSERT_EQ(kvxExecChannel(channel_, &data), KVX_OK) << EngineLog();
  EXPECT_EQ(received.bytes, tone_bytes(text));
  EXPECT_EQ(received.count(KVX_EVID_TEXT_DONE), 1);
}

TEST_F(RoadThroughTheServer, StopInTheMiddleOfATextEndsItAndTheChannelGoesOn) {
  const std::string text(200, 's');
  ASSERT_EQ(kvxAddText(channel_, text.c_str(), nullptr), KVX_OK);
  Received received;
  received.on_block = [this](Received& r) {
    if (r.blocks == 3) kvxExitChannel(channel_);
    // Slows the client down so that the stop in the third block takes effect while much of the
    // tone is still unsent.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a slow client
  };
  auto data = ExecData(&received, 2000);
  ASSERT_EQ(kvxExecChannel(channel_, &data), KVX_STOPPED) << EngineLog();
  EXPECT_LT(received.bytes, tone_bytes(text));

  const std::string after = "Encore une phrase.";
  // A fresh record for the second run: any audio left over from the stopped text would push
  // next.bytes above the 5760 bytes of these 18 characters.
  Received next;
  auto next_data = ExecData(&next);
  ASSERT_EQ(kvxAddText(channel_, after.c_str(), nullptr), KVX_OK);
  ASSERT_EQ(kvxExecChannel(channel_, &next_data), KVX_OK) << EngineLog();
  EXPECT_EQ(next.bytes, tone_bytes(after));
  EXPECT_EQ(next.count(KVX_EVID_TEXT_DONE), 1);
}

}  // namespace
