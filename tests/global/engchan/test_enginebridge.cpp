// The engine half of the bridge: text pieces, commands, parameter
// notifications and wake-ups.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "base/critsec.h"
#include "global/engchan/channelhost.h"
#include "global/engchan/enginebridge.h"
#include "global/engchan/engineevent.h"
#include "global/syc/sycengine.h"
#include "tests/bench/recording_sink.h"

namespace {

using kvx::test::Notification;

// Plays the server side of an EngineBridge while calling the functions the engine uses to fetch
// text and commands, report parameters and wait. The fixture joins a zeroed SycProcess to the
// bridge through a CChannelHost, and a RecordingSink collects what the client would be told. Tests
// set the bridge's fields directly (text and cursor, idle, stop, reset_pending) and then check
// results, fields and recorded notifications. The idle state links the two inputs: text is held
// back until a read of the command ring finds it empty.
class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BridgeServerInit(&bridge_));
    engine_ = static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess)));
    // The engine finds its bridge through the host, so this is set before BridgeInit.
    engine_->host = &host_;
    BridgeInit(engine_);
    bridge_.sink = &sink_;
  }
  void TearDown() override {
    BridgeServerFree(&bridge_);
    std::free(engine_);
  }

  void SetText(const char* text) {
    // The bridge's text is a heap block: the old one is freed and the new one comes from strdup.
    // The cursor must point into the new block, as the old one is gone.
    std::free(bridge_.text);
    bridge_.text = strdup(text);
    bridge_.text_cursor = bridge_.text;
  }

  SycMastMsg ParamMessage(int code, int32_t value, int32_t second = 0) {
    SycMastMsg msg{};
    // The length covers the header plus two 32-bit values, which are copied bytewise into the
    // payload.
    msg.length = SYC_MAST_HEADER + 8;
    msg.code = static_cast<int16_t>(code);
    std::memcpy(msg.payload, &value, 4);
    std::memcpy(msg.payload + 4, &second, 4);
    return msg;
  }

  EngineBridge bridge_;
  CChannelHost host_{&bridge_, 999};
  SycProcess* engine_ = nullptr;
  kvx::test::RecordingSink sink_;
};

// A result of 2 means that more text follows, 1 that this was the last piece.
struct Piece {
  std::string text;
  int result;
  bool operator==(const Piece&) const = default;
};

struct CutCase {
  const char* name;
  int len;
  const char* text;
  std::vector<Piece> pieces;
};

class TextCut : public Bridge, public ::testing::WithParamInterface<CutCase> {};

TEST_P(TextCut, HandsOutPiecesAtBlanksAndPeriods) {
  SetText(GetParam().text);
  std::vector<Piece> pieces;
  std::vector<char> buf(static_cast<size_t>(GetParam().len));
  // The guard ends the loop if the text never runs out; the comparison below then fails instead of
  // the test hanging.
  for (int guard = 0; guard < 64; ++guard) {
    const int result = BridgeGetText(engine_, buf.data(), GetParam().len);
    if (result <= 0) break;
    pieces.push_back({buf.data(), result});
  }
  EXPECT_EQ(pieces, GetParam().pieces);
  // Handing out the last piece must leave the bridge with no cursor and an empty text.
  EXPECT_EQ(bridge_.text_cursor, nullptr);
  EXPECT_EQ(bridge_.text[0], '\0');
}

// The length includes the terminator, so 10 allows nine characters. "abcde fgh" would cut a word,
// so the piece ends before the blank, which starts the next piece; a period is treated the same
// way. With no such place the cut is hard: length 5 gives "abcd" and "efgh".
INSTANTIATE_TEST_SUITE_P(
    Bridge, TextCut,
    ::testing::Values(CutCase{"Example", 10, "abcde fghij klm", {{"abcde", 2}, {" fghij", 2}, {" klm", 1}}},
                      CutCase{"FitsWithTerminator", 10, "abcdefghi", {{"abcdefghi", 1}}},
                      CutCase{"OneTooLong", 10, "abcdefghij", {{"abcdefghi", 2}, {"j", 1}}},
                      CutCase{"HardCut", 5, "abcdefghijk", {{"abcd", 2}, {"efgh", 2}, {"ijk", 1}}},
                      CutCase{"Period", 3, "a.b", {{"a", 2}, {".b", 1}}},
                      CutCase{"SmallestBuffer", 2, "ab c", {{"a", 2}, {"b", 2}, {" ", 2}, {"c", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bridge, BufferWithoutRoomForACharacterGetsNothing) {
  SetText("abc");
  char buf[1] = {'x'};
  EXPECT_EQ(BridgeGetText(engine_, buf, 1), 0);
  EXPECT_EQ(BridgeGetText(engine_, buf, 0), 0);
  EXPECT_EQ(buf[0], 'x');
  // The cursor has not moved, so no text is lost to a buffer that is too small.
  EXPECT_EQ(bridge_.text_cursor, bridge_.text);
}

TEST_F(Bridge, TextWaitsWhileCommandsArePending) {
  SetText("abc");
  bridge_.idle = kBridgeCommandsPending;
  char buf[16];
  EXPECT_EQ(BridgeGetText(engine_, buf, sizeof buf), 0);
  int value = 0;
  EXPECT_EQ(BridgeGetCommand(engine_, &value), 0);  // the ring is empty: idle again
  EXPECT_EQ(BridgeGetText(engine_, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(bridge_.status & kBridgeSpeaking, kBridgeSpeaking);
}

TEST_F(Bridge, NoTextAfterStopEndsTheInput) {
  // 0 means nothing to read at present, -1 that the input is over.
  char buf[16];
  EXPECT_EQ(BridgeGetText(engine_, buf, sizeof buf), 0);
  bridge_.stop = 1;
  EXPECT_EQ(BridgeGetText(engine_, buf, sizeof buf), -1);
}

TEST_F(Bridge, RingHoldsNineCommandsInOrder) {
  for (int i = 0; i < 9; ++i) EXPECT_EQ(RingPush(&bridge_, 'a' + i, i), 1) << i;
  // The tenth command is refused and overwrites nothing: the nine before it come out unchanged.
  EXPECT_EQ(RingPush(&bridge_, 'z', 99), 0);
  for (int i = 0; i < 9; ++i) {
    int value = -7;
    EXPECT_EQ(BridgeGetCommand(engine_, &value), 'a' + i);
    EXPECT_EQ(value, i);
  }
  int value = 0;
  EXPECT_EQ(BridgeGetCommand(engine_, &value), 0);
  EXPECT_EQ(bridge_.idle, kBridgeIdle);
}

TEST_F(Bridge, MinusOneIsAValueOnlyForSomeCommands) {
  RingPush(&bridge_, 'S', -1);
  RingPush(&bridge_, 'A', -1);
  int value = 42;
  EXPECT_EQ(BridgeGetCommand(engine_, &value), 'S');
  // For 'S' a stored -1 means no value, so the caller's variable keeps its 42; for 'A' it is a
  // real value.
  EXPECT_EQ(value, 42);
  EXPECT_EQ(BridgeGetCommand(engine_, &value), 'A');
  EXPECT_EQ(value, -1);
}

TEST_F(Bridge, ResetGoesFirstUntilTheTextEnds) {
  RingPush(&bridge_, 'S', 120);
  bridge_.reset_pending = 1;
  int value = 5;
  EXPECT_EQ(BridgeGetCommand(engine_, &value), '1');
  EXPECT_EQ(value, 0);
  // The reset is repeated on each read until BridgeEndText clears it. The queued 'S' is neither
  // dropped nor handed out meanwhile.
  EXPECT_EQ(BridgeGetCommand(engine_, &value), '1');
  BridgeEndText(engine_);
  EXPECT_EQ(sink_.Sent(), (std::vector<Notification>{{1159, 1, 1}}));
  EXPECT_EQ(BridgeGetCommand(engine_, &value), 'S');
  EXPECT_EQ(value, 120);
}

// The client learns that its stop is over from the notification of the
// text's end, and may send its next text at once: from then on the dropped
// text no longer counts as spoken, so the channel reads idle (2) as soon as
// the controller has found no command, not idle and speaking (6), which the
// client refuses.
TEST_F(Bridge, AfterAResetNoTextIsBeingSpoken) {
  SetText("un long texte");
  char buf[8];
  // The buffer is shorter than the text, so the result is 2 and the reset falls in the middle of
  // the text.
  EXPECT_EQ(BridgeGetText(engine_, buf, sizeof buf), 2);
  EXPECT_EQ(bridge_.status & kBridgeSpeaking, kBridgeSpeaking);

  bridge_.reset_pending = 1;
  int value = 0;
  EXPECT_EQ(BridgeGetCommand(engine_, &value), '1');
  BridgeEndText(engine_);
  EXPECT_EQ(sink_.Sent(), (std::vector<Notification>{{1159, 1, 1}}));
  EXPECT_EQ(BridgeGetCommand(engine_, &value), 0);
  EXPECT_EQ(bridge_.idle, kBridgeIdle);
  EXPECT_EQ(bridge_.status & kBridgeSpeaking, 0);
}

// One parameter message, the notifications it must cause, and the bridge's copies afterwards.
// Copies the message does not touch keep their defaults of 100, 100 and 32767.
struct ParamCase {
  int code;
  int32_t value;
  int32_t second;
  std::vector<Notification> sent;
  int speed;
  int pitch;
  int volume;
};

class ParamNotification : public Bridge, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ParamNotification, UpdatesTheCopiesAndTellsTheClient) {
  const SycMastMsg msg = ParamMessage(GetParam().code, GetParam().value, GetParam().second);
  BridgeNotifyParam(engine_, &msg);
  EXPECT_EQ(sink_.Sent(), GetParam().sent);
  EXPECT_EQ(bridge_.speed, GetParam().speed);
  EXPECT_EQ(bridge_.pitch, GetParam().pitch);
  EXPECT_EQ(bridge_.volume, GetParam().volume);
}

// Codes 10, 11, 17 and 20 change a copy and send 1130 with 1 for pitch, 2 for speed or 3 for
// volume. The speed is converted first: code 11 with 200 gives 50. Codes 3 and 30 change no copy
// and send their own code, with the second value for 3 and the first for 30.
INSTANTIATE_TEST_SUITE_P(
    Bridge, ParamNotification,
    ::testing::Values(ParamCase{10, 120, 0, {{1130, 1, 120}}, 100, 120, 32767},
                      ParamCase{11, 200, 0, {{1130, 2, 50}}, 50, 100, 32767},
                      ParamCase{17, 2000, 0, {{1130, 2, 500}}, 500, 100, 32767},
                      ParamCase{20, 1000, 0, {{1130, 3, 1000}}, 100, 100, 1000},
                      ParamCase{3, 7, 8, {{0, 3, 8}}, 100, 100, 32767},
                      ParamCase{30, 7, 8, {{0, 30, 7}}, 100, 100, 32767},
                      // A zero speed factor has no speed: nothing changes, nothing is divided.
                      ParamCase{11, 0, 0, {}, 100, 100, 32767}, ParamCase{17, 0, 0, {}, 100, 100, 32767}));

TEST_F(Bridge, ParameterChangeWithoutSinkIsSkipped) {
  bridge_.sink = nullptr;
  const SycMastMsg msg = ParamMessage(10, 90);
  BridgeNotifyParam(engine_, &msg);
  // The copy is skipped along with the notification, so the pitch stays at 100 and not 90.
  EXPECT_EQ(bridge_.pitch, 100);
}

TEST_F(Bridge, WaitTellsTheClientOnceThenSleepsUntilAPost) {
  char buf[16];
  SetText("x");
  ASSERT_EQ(BridgeGetText(engine_, buf, sizeof buf), 1);  // arms the need-text notification
  // Each wait uses up one post, so posting first lets the call return on this thread.
  EngineEventPost(bridge_.text_event);
  BridgeWaitText(engine_);
  EngineEventPost(bridge_.text_event);
  BridgeWaitText(engine_);
  EXPECT_EQ(sink_.Sent(), (std::vector<Notification>{{1154, 0, 0}}));

  // The third wait has no post ready and needs its own thread. The future's destructor joins that
  // thread, so the post below is also needed for the test to end.
  auto waiter = std::async(std::launch::async, [this] { BridgeWaitText(engine_); });
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EngineEventPost(bridge_.text_event);
  EXPECT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(Bridge, NoWaitWhileCommandsArePendingOrStopping) {
  bridge_.idle = kBridgeCommandsPending;
  // No post was made, so a wait that slept here would hang the test.
  BridgeWaitText(engine_);  // returns at once
  bridge_.idle = kBridgeIdle;
  bridge_.stop = 1;
  BridgeWaitText(engine_);
  EXPECT_TRUE(sink_.Sent().empty());
}

TEST(EngineEvent, ForeignObjectsAreRefused) {
  EngineEvent fake{};
  EXPECT_EQ(EngineEventWait(&fake), -1);
  EXPECT_EQ(EngineEventPost(&fake), 0);
  // The object is on the stack; refusing it by its tag keeps the function from releasing memory it
  // does not own.
  EXPECT_EQ(EngineEventFree(&fake), 0);
  EXPECT_EQ(EngineEventWait(nullptr), -1);
  EngineEvent* event = EngineEventNew();
  ASSERT_NE(event, nullptr);
  uint8_t tag[4];
  // Copied bytewise to check the tag's order in memory, whatever the integer type reads.
  std::memcpy(tag, &event->tag, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(tag), 4), "VEWP");
  EXPECT_EQ(EngineEventPost(event), 1);
  EXPECT_EQ(EngineEventWait(event), 1);
  EXPECT_EQ(EngineEventFree(event), 1);
}

TEST(BridgeAbsent, EngineWithoutBridgeGetsNoText) {
  // Zeroed and not passed to BridgeInit, so it has no host. Reading text then reports the end of
  // input instead of waiting for a client.
  SycProcess* engine = static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess)));
  char buf[8];
  EXPECT_EQ(BridgeGetText(engine, buf, sizeof buf), -1);
  int value = 0;
  EXPECT_EQ(BridgeGetCommand(engine, &value), 0);
  EXPECT_EQ(BridgeServiceAudio(engine, 1), 0);
  std::free(engine);
}

}  // namespace
