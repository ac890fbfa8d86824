// Channels: text queue, synchronous and asynchronous executions, callbacks
// and flow-control answers, against a fake server on loopback.
#include "client/voicepipe.h"

#include <algorithm>

#include "api_fixture.h"

using namespace kvx::wire;

namespace {

using Kind = AppEvent::Kind;

// The fake's reaction to a text: the given notices, then text done and need
// text.
std::function<std::vector<FakeAction>(FakeServer&, const FakeRequest&)> then_done(std::vector<FakeNotice> notices) {
  return [notices](FakeServer& server, const FakeRequest&) {
    std::vector<FakeAction> actions;
    for (const auto& n : notices) actions.push_back(server.action(n));
    actions.push_back(server.action(note(WPN_TEXTDONE, 0, 0, 0)));
    actions.push_back(server.action(note(WPN_NEEDTEXT, 0, 0, 0)));
    return actions;
  };
}

FakeNotice audio(size_t bytes) {
  FakeNotice n{WPN_DATA, 0, 0, 1, WPD_AUDIO, std::vector<unsigned char>(bytes)};
  for (size_t i = 0; i < bytes; ++i) n.data[i] = static_cast<unsigned char>(i);
  return n;
}

std::vector<std::string> texts_sent(FakeServer& server) {
  std::vector<std::string> out;
  for (const auto& r : server.requests()) {
    if (r.code == WP_SAYTEXT) out.push_back(r.items.at(0));
  }
  return out;
}

uint32_t answer_to(FakeServer& server, uint32_t id) {
  for (const auto& a : server.answers()) {
    if (a.id == id) return a.answer;
  }
  return 0xDEADBEEF;
}

void* tag(intptr_t n) { return reinterpret_cast<void*>(n); }

// What the application saw: each event's kind with its tag, or a block's size.
std::vector<std::pair<Kind, intptr_t>> trail(const AppRecorder& app) {
  std::vector<std::pair<Kind, intptr_t>> seen;
  for (const AppEvent& e : app.events) seen.emplace_back(e.kind, e.kind == Kind::Data ? intptr_t{e.size} : e.tag);
  return seen;
}

// Pumps the dispatcher until the application has seen count events of kind.
bool pump_until_seen(FakeServer& fake, HDISPATCH dispatcher, const AppRecorder& app, Kind kind, size_t count) {
  return fake.wait_for([&] {
    kvxGetandProcess(dispatcher, 10);
    return app.count(kind) == count;
  });
}

TEST_F(ApiTest, SynchronousExecutionSpeaksEveryTextWithItsEvents) {
  OpenChannel();
  ASSERT_EQ(kvxAddText(channel_, "first", tag(7)), KVX_OK);
  ASSERT_EQ(kvxAddText(channel_, "second", nullptr), KVX_OK);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_OK);

  EXPECT_EQ(texts_sent(*fake_), (std::vector<std::string>{{"first", 6}, {"second", 7}}));
  const auto& e = app_.events;
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].kind, Kind::Started);
  EXPECT_EQ(e[0].size, sizeof(_KVX_EVENT_DATA));
  EXPECT_EQ(e[0].record_size, sizeof(void*));
  EXPECT_EQ(e[0].tag, 7);
  EXPECT_EQ(e[1].kind, Kind::Data);
  EXPECT_EQ(e[1].size, 100u);
  EXPECT_EQ(e[2].kind, Kind::Done);
  EXPECT_EQ(e[2].tag, 7);
  EXPECT_EQ(e[3].kind, Kind::Started);
  EXPECT_EQ(e[3].size, 0u);
  EXPECT_EQ(e[3].tag, -1) << "no record without a tag";
  EXPECT_EQ(e[4].kind, Kind::Data);
  EXPECT_EQ(e[5].kind, Kind::Done);
  EXPECT_EQ(e[5].size, 0u);
}

TEST_F(ApiTest, ExecutionResults) {
  OpenChannel();
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, nullptr), KVX_ERR_PARAM);
  EXPECT_EQ(kvxStartChannel(channel_, nullptr), KVX_ERR_PARAM);
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_NOT_RUNNING) << "nothing queued";
  EXPECT_EQ(kvxExitChannel(channel_), KVX_NOT_RUNNING);
  EXPECT_EQ(kvxPauseChannel(channel_), KVX_NOT_RUNNING);
}

TEST_F(ApiTest, AddingTextDuringASynchronousExecutionIsRefused) {
  OpenChannel();
  int during = 0;
  app_.on_data = [&](AppRecorder& app, _KVX_SOUND_DATA*) { during = kvxAddText(app.channel, "late", nullptr); };
  kvxAddText(channel_, "text", nullptr);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_OK);
  EXPECT_EQ(during, KVX_ERR_SYNC_RUNNING);
}

TEST_F(ApiTest, CallbackThatPumpsTheDispatcherDoesNotReenterTheReader) {
  FakeScript script;
  script.on_saytext = then_done({audio(10), audio(20)});
  OpenChannel(script);
  HDISPATCH dispatcher = dispatcher_;
  app_.on_data = [dispatcher](AppRecorder&, _KVX_SOUND_DATA*) { kvxGetandProcess(dispatcher, 50); };
  kvxAddText(channel_, "text", nullptr);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_OK);
  ASSERT_EQ(app_.events.size(), 4u);
  EXPECT_EQ(app_.events[1].bytes, audio(10).data);
  EXPECT_EQ(app_.events[2].bytes, audio(20).data);
}

TEST_F(ApiTest, ExitFromACallbackStopsTheExecution) {
  OpenChannel();
  int exited = -1;
  app_.on_data = [&](AppRecorder& app, _KVX_SOUND_DATA*) { exited = kvxExitChannel(app.channel); };
  kvxAddText(channel_, "one", nullptr);
  kvxAddText(channel_, "two", nullptr);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_STOPPED);
  EXPECT_EQ(exited, KVX_OK);
  EXPECT_TRUE(fake_->wait_for_code(WP_STOP, 0));
  EXPECT_EQ(texts_sent(*fake_).size(), 1u) << "the queue was dropped";
}

// A text stopped from the audio callback: what the server still sends of
// it until it reports the stop done (audio, the text's end) is left out.
TEST_F(ApiTest, NothingOfATextStoppedFromACallbackReachesTheApplication) {
  FakeScript script;
  script.on_saytext = then_done({audio(10), audio(40)});
  script.before_stop_done = {audio(20), note(WPN_TEXTDONE, 0, 0, 0)};
  OpenChannel(script);
  app_.on_data = [](AppRecorder& app, _KVX_SOUND_DATA*) { kvxExitChannel(app.channel); };
  kvxAddText(channel_, "one", tag(1));
  _KVX_EXEC_DATA exec = app_.exec();
  ASSERT_EQ(kvxExecChannel(channel_, &exec), KVX_STOPPED);
  const std::vector<std::pair<Kind, intptr_t>> expected{{Kind::Started, 1}, {Kind::Data, 10}};
  EXPECT_EQ(trail(app_), expected);

  // The next text is heard from its start.
  app_.on_data = nullptr;
  kvxAddText(channel_, "two", tag(2));
  ASSERT_EQ(kvxExecChannel(channel_, &exec), KVX_OK);
  const std::vector<std::pair<Kind, intptr_t>> then{{Kind::Started, 1}, {Kind::Data, 10}, {Kind::Started, 2},
                                                    {Kind::Data, 10},   {Kind::Data, 40},   {Kind::Done, 2}};
  EXPECT_EQ(trail(app_), then);
}

TEST_F(ApiTest, PauseFromACallbackAndTheFlowAnswers) {
  FakeScript script;
  script.on_saytext = then_done({audio(100), note(WPN_FREESPACESTATUS, 0, 0, 0)});
  OpenChannel(script);
  app_.on_data = [](AppRecorder& app, _KVX_SOUND_DATA*) { kvxPauseChannel(app.channel); };
  kvxAddText(channel_, "text", nullptr);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_PAUSED);
  ASSERT_TRUE(fake_->wait_for([&] {
    kvxGetandProcess(dispatcher_, 10);
    return answer_to(*fake_, WPN_FREESPACESTATUS) != 0xDEADBEEF;
  }));
  EXPECT_EQ(answer_to(*fake_, WPN_FREESPACESTATUS), (5u << 24) + 16000);
}

TEST_F(ApiTest, AsynchronousStartOnAnEmptyQueueSendsTheNextTextAtOnce) {
  FakeScript script;
  script.on_saytext = then_done({note(WPN_FREESPACESTATUS, 0, 0, 0), note(WPN_GETSTATUS, 0, 0, 0), audio(64)});
  OpenChannel(script);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxStartChannel(channel_, &exec), KVX_EMPTY_START);
  ASSERT_EQ(kvxAddText(channel_, "now", tag(3)), KVX_OK);
  // The text went out before kvxAddText returned; its reply is taken later.
  EXPECT_TRUE(fake_->wait_for([&] { return texts_sent(*fake_).size() == 1; })) << "sent without pumping";
  ASSERT_TRUE(fake_->wait_for([&] {
    kvxGetandProcess(dispatcher_, 10);
    return app_.count(Kind::Done) == 1;
  }));
  ASSERT_EQ(app_.events.size(), 3u);
  EXPECT_EQ(app_.events[0].kind, Kind::Started);
  EXPECT_EQ(app_.events[0].tag, 3);
  EXPECT_EQ(app_.events[1].kind, Kind::Data);
  EXPECT_EQ(answer_to(*fake_, WPN_FREESPACESTATUS), (7u << 24) + 16000);
  EXPECT_EQ(answer_to(*fake_, WPN_GETSTATUS), 7u);

  // A paused asynchronous channel is resumed by a new start.
  EXPECT_EQ(kvxPauseChannel(channel_), KVX_OK);
  EXPECT_EQ(kvxStartChannel(channel_, &exec), KVX_ALREADY_RUNNING);
  const FakeRequest wakeup = fake_->requests().back();
  EXPECT_EQ(wakeup.code, WP_WAKEUP);
  EXPECT_EQ(wakeup.word16, (7u << 24) + 16000);
  EXPECT_EQ(kvxExitChannel(channel_), KVX_OK);
}

// An asynchronous stop returns at once; the stopped text's last audio and
// its end are still on their way when the next text is started. The start
// waits for them, and they never reach the application: the next text
// starts right after what was heard before the stop.
TEST_F(ApiTest, AStartAfterAnAsynchronousStopLeavesOutTheStoppedTextsLastNotices) {
  FakeScript script;
  script.on_saytext = [](FakeServer& server, const FakeRequest& request) {
    if (request.items.at(0) == std::string("one", 4)) return std::vector<FakeAction>{server.action(audio(10))};
    return then_done({audio(30)})(server, request);
  };
  script.before_stop_done = {audio(20), note(WPN_TEXTDONE, 0, 0, 0)};
  OpenChannel(script);
  _KVX_EXEC_DATA exec = app_.exec();
  ASSERT_EQ(kvxAddText(channel_, "one", tag(1)), KVX_OK);
  ASSERT_EQ(kvxStartChannel(channel_, &exec), KVX_OK);
  ASSERT_TRUE(fake_->wait_for([&] {
    kvxGetandProcess(dispatcher_, 10);
    return app_.count(Kind::Data) == 1;
  }));
  ASSERT_EQ(kvxExitChannel(channel_), KVX_OK);
  ASSERT_EQ(kvxAddText(channel_, "two", tag(2)), KVX_OK);
  ASSERT_EQ(kvxStartChannel(channel_, &exec), KVX_OK);
  ASSERT_TRUE(pump_until_seen(*fake_, dispatcher_, app_, Kind::Done, 1));

  const std::vector<std::pair<Kind, intptr_t>> seen = trail(app_);
  const std::vector<std::pair<Kind, intptr_t>> expected{
      {Kind::Started, 1}, {Kind::Data, 10}, {Kind::Started, 2}, {Kind::Data, 30}, {Kind::Done, 2}};
  EXPECT_EQ(seen, expected);
}

// A channel speaking on its own whose text-done event says the next text:
// the texts go out through the dispatcher, each in its turn, and every text
// still starts (with its tag) before its audio and ends after it.
TEST_F(ApiTest, TextsSaidFromTheTextDoneEventFollowEachOtherInOrder) {
  FakeScript script;
  script.on_saytext = then_done({audio(40)});
  OpenChannel(script);
  intptr_t next = 2;
  app_.on_event = [&](AppRecorder& app, Kind kind) {
    if (kind == Kind::Done && next <= 3) {
      EXPECT_EQ(kvxAddText(app.channel, ("text " + std::to_string(next)).c_str(), tag(next)), KVX_OK);
      ++next;
    }
  };
  _KVX_EXEC_DATA exec = app_.exec();
  ASSERT_EQ(kvxAddText(channel_, "text 1", tag(1)), KVX_OK);
  ASSERT_EQ(kvxStartChannel(channel_, &exec), KVX_OK);
  ASSERT_TRUE(pump_until_seen(*fake_, dispatcher_, app_, Kind::Done, 3));

  const std::vector<std::pair<Kind, intptr_t>> seen = trail(app_);
  const std::vector<std::pair<Kind, intptr_t>> expected{
      {Kind::Started, 1}, {Kind::Data, 40}, {Kind::Done, 1}, {Kind::Started, 2}, {Kind::Data, 40},
      {Kind::Done, 2},    {Kind::Started, 3}, {Kind::Data, 40}, {Kind::Done, 3}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(texts_sent(*fake_), (std::vector<std::string>{{"text 1", 7}, {"text 2", 7}, {"text 3", 7}}));
  // Each text asked the status first, and nothing else was asked.
  std::vector<uint32_t> after_open;
  for (const FakeRequest& r : fake_->requests()) {
    if (r.code == WP_GETSTATUS || r.code == WP_SAYTEXT) after_open.push_back(r.code);
  }
  EXPECT_EQ(after_open, (std::vector<uint32_t>{WP_GETSTATUS, WP_SAYTEXT, WP_GETSTATUS, WP_SAYTEXT, WP_GETSTATUS,
                                               WP_SAYTEXT}));
}

// Two channels on one dispatcher (one application thread), both started on
// an empty queue. The server takes no text but answers the requests of
// gated_code only once the second channel has answered its flow-control
// question (after 5 s when it never does).
class TwoChannelsTest : public ApiTest {
 protected:
  void OpenBoth(uint32_t gated_code) {
    FakeScript script;
    script.on_saytext = [](FakeServer&, const FakeRequest&) { return std::vector<FakeAction>{}; };
    script.gated_code = gated_code;
    script.reply_gate = [this] { return answer_to(*fake_, WPN_FREESPACESTATUS) != 0xDEADBEEF; };
    OpenChannel(script);
    unsigned long other_id = 0;
    ASSERT_EQ(kvxInitChannel(server_, "mirabel08s", 0, 0, dispatcher_, &other_id), 0);
    ASSERT_EQ(kvxLockChannel(server_, other_id, dispatcher_, &other_), 0);
    exec_ = app_.exec();
    ASSERT_EQ(kvxStartChannel(channel_, &exec_), KVX_EMPTY_START);
    other_app_.channel = other_;
    other_exec_ = other_app_.exec();
    ASSERT_EQ(kvxStartChannel(other_, &other_exec_), KVX_EMPTY_START);
  }
  void TearDown() override {
    if (other_ != nullptr) kvxUnlockChannel(other_);
    ApiTest::TearDown();
  }

  HCHANNEL other_ = nullptr;
  AppRecorder other_app_;
  _KVX_EXEC_DATA exec_{};
  _KVX_EXEC_DATA other_exec_{};
};

// A text added from a callback must not hold the thread until the server
// answers its status request, or neither channel would go on.
TEST_F(TwoChannelsTest, ATextAddedFromACallbackLeavesTheThreadToTheOtherChannels) {
  OpenBoth(WP_GETSTATUS);
  other_app_.on_data = [&](AppRecorder&, _KVX_SOUND_DATA*) { EXPECT_EQ(kvxAddText(channel_, "later", tag(4)), KVX_OK); };
  // To the channel opened last: one block, then the question.
  fake_->notify({fake_->action(audio(32)), fake_->action(note(WPN_FREESPACESTATUS, 0, 0, 0))});

  ASSERT_TRUE(fake_->wait_for([&] {
    kvxGetandProcess(dispatcher_, 10);
    return texts_sent(*fake_).size() == 1;
  }));
  EXPECT_EQ(fake_->gate_timeouts(), 0) << "the status was asked while the question waited for the thread";
  EXPECT_EQ(answer_to(*fake_, WPN_FREESPACESTATUS), (7u << 24) + 16000);
  EXPECT_EQ(texts_sent(*fake_), (std::vector<std::string>{{"later", 6}}));
}

// A text added by the dispatcher's own thread outside any callback (as an
// application that opens and starts channels one after another does) goes
// out before kvxAddText returns, but its reply is taken by the dispatcher:
// a wait for the reply would hold the other channel's question.
TEST_F(TwoChannelsTest, ATextAddedBetweenTheDispatchersWaitsLeavesTheThreadToTheOtherChannels) {
  OpenBoth(WP_SAYTEXT);
  // To the channel opened last: a question that waits for the thread.
  fake_->notify({fake_->action(note(WPN_FREESPACESTATUS, 0, 0, 0))});

  ASSERT_EQ(kvxAddText(channel_, "now", tag(5)), KVX_OK);
  EXPECT_EQ(fake_->gate_timeouts(), 0) << "kvxAddText waited for the text's reply";
  // Sent without pumping.
  ASSERT_TRUE(fake_->wait_for([&] { return texts_sent(*fake_).size() == 1; }));
  EXPECT_EQ(texts_sent(*fake_), (std::vector<std::string>{{"now", 4}}));
  ASSERT_TRUE(fake_->wait_for([&] {
    kvxGetandProcess(dispatcher_, 10);
    return answer_to(*fake_, WPN_FREESPACESTATUS) != 0xDEADBEEF;
  }));
  EXPECT_EQ(answer_to(*fake_, WPN_FREESPACESTATUS), (7u << 24) + 16000);
  // The reply is taken: a second text waits for the first one's end.
  ASSERT_EQ(kvxAddText(channel_, "next", tag(6)), KVX_OK);
  EXPECT_EQ(texts_sent(*fake_).size(), 1u);
  EXPECT_EQ(fake_->gate_timeouts(), 0);
}

// A channel that opens while another on the same dispatcher speaks: the
// server answers the open only once the speaking channel answered its
// question, so the open's replies must be awaited while the dispatcher
// serves it. The new channel still gets its own start acknowledgement.
TEST_F(ApiTest, AnOpeningChannelLeavesTheThreadToTheChannelsAlreadyOpen) {
  FakeScript script;
  script.gated_code = WP_OPEN;
  // The first open passes at once.
  script.reply_gate = [this] {
    const std::vector<uint32_t> codes = fake_->codes();
    return std::count(codes.begin(), codes.end(), WP_OPEN) < 2 || answer_to(*fake_, WPN_GETSTATUS) == 7u;
  };
  Connect(script);
  unsigned long first_id = 0;
  ASSERT_EQ(kvxInitChannel(server_, "mirabel08s", 0, 0, dispatcher_, &first_id), 0);
  ASSERT_EQ(kvxLockChannel(server_, first_id, dispatcher_, &channel_), 0);
  _KVX_EXEC_DATA exec = app_.exec();
  ASSERT_EQ(kvxStartChannel(channel_, &exec), KVX_EMPTY_START);
  // To the open channel: a question that waits for its answer.
  fake_->notify({fake_->action(note(WPN_GETSTATUS, 0, 0, 0))});

  unsigned long second_id = 0;
  ASSERT_EQ(kvxInitChannel(server_, "mirabel08s", 0, 0, dispatcher_, &second_id), 0);
  EXPECT_EQ(second_id, 1u);
  EXPECT_EQ(fake_->gate_timeouts(), 0) << "the open held the thread while the other channel's question waited";
  EXPECT_EQ(answer_to(*fake_, WPN_GETSTATUS), 7u);
}

TEST_F(ApiTest, LostNotificationConnectionEndsTheExecution) {
  FakeScript script;
  script.on_saytext = [](FakeServer&, const FakeRequest&) {
    FakeAction close;
    close.close = true;
    return std::vector<FakeAction>{close};
  };
  OpenChannel(script);
  kvxAddText(channel_, "text", nullptr);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_ERR_LOST);
}

TEST_F(ApiTest, TextRefusedByTheServerStaysQueued) {
  FakeScript script;
  script.status_reply = 3;
  OpenChannel(script);
  kvxAddText(channel_, "text", nullptr);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_ERR_REFUSED);
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_ERR_REFUSED) << "still queued";
  EXPECT_TRUE(texts_sent(*fake_).empty());
}

TEST_F(ApiTest, AudioGoesToTheApplicationsBufferOnlyWhenItFits) {
  FakeScript script;
  script.on_saytext = then_done({audio(100), audio(300), note(WPN_FREESPACESTATUS, 0, 0, 0)});
  OpenChannel(script);
  std::vector<unsigned char> buffer(200 + 16, 0xEE);
  kvxAddText(channel_, "text", nullptr);
  _KVX_EXEC_DATA exec = app_.exec();
  exec.Sound.Buffer = buffer.data();
  exec.Sound.FreeSpace = 200;
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_OK);

  ASSERT_EQ(app_.count(Kind::Data), 2u);
  const auto& small = app_.events[1];
  const auto& large = app_.events[2];
  EXPECT_EQ(small.where, buffer.data());
  EXPECT_EQ(small.bytes, audio(100).data);
  EXPECT_NE(large.where, buffer.data());
  EXPECT_EQ(large.bytes, audio(300).data);
  EXPECT_TRUE(std::all_of(buffer.begin() + 200, buffer.end(), [](unsigned char b) { return b == 0xEE; }));
  EXPECT_EQ(answer_to(*fake_, WPN_FREESPACESTATUS), (7u << 24) + 200);
}

TEST_F(ApiTest, SamplesOfAForeignServerArriveInTheMachinesOrder) {
  FakeScript script;
  script.foreign_order = true;
  script.on_saytext = then_done({audio(8)});
  OpenChannel(script);
  kvxAddText(channel_, "text", nullptr);
  _KVX_EXEC_DATA exec = app_.exec();
  EXPECT_EQ(kvxExecChannel(channel_, &exec), KVX_OK);
  ASSERT_EQ(app_.count(Kind::Data), 1u);
  EXPECT_EQ(app_.events[1].bytes, (std::vector<unsigned char>{1, 0, 3, 2, 5, 4, 7, 6}));
}

}  // namespace
