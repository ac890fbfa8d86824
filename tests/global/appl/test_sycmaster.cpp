// Conversations of the per-channel controller with a scripted engine side:
// the test reads the requests the controller queues into the request bank
// and answers them as the engine would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "global/appl/sycmaster.h"

namespace {

// The to_application callback gets only the engine and the message, so it cannot reach the
// fixture; this pointer leads it to the running test's vector. SetUp sets it and TearDown clears
// it.
std::vector<SycMastMsg>* g_application = nullptr;

// Copies the message, so a test can examine it after the controller has returned. With no fixture
// active the message is ignored.
void RecordApplication(SycProcess* /*engine*/, const SycMastMsg* msg) {
  if (g_application != nullptr) g_application->push_back(*msg);
}

// Offsets count from the start of the message, header included, so the header size is taken off
// before indexing the payload. The memcpy allows a field at an address that is not aligned for its
// type.
int16_t Get16(const SycMastMsg& msg, int offset) {
  int16_t v;
  std::memcpy(&v, msg.payload + offset - SYC_MAST_HEADER, sizeof v);
  return v;
}

int32_t Get32(const SycMastMsg& msg, int offset) {
  int32_t v;
  std::memcpy(&v, msg.payload + offset - SYC_MAST_HEADER, sizeof v);
  return v;
}

// Overwrites a field in the test's own copy of a message; the controller sees it only once that
// copy is routed.
void Put32(SycMastMsg& msg, int offset, int32_t v) { std::memcpy(msg.payload + offset - SYC_MAST_HEADER, &v, sizeof v); }

// Plays the engine around a real controller. A test issues a command, takes the queued requests,
// edits a copy into an answer and routes it back, so each step of a conversation happens inside a
// direct call and needs no thread or pipe.
class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zeroed block gives empty banks, bank 0 as the current one and a null master_ctl until
    // master_connect has run.
    engine_ = static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess)));
    // Zero is a valid descriptor number, so the zeroed pair must be replaced by -1 to mean that
    // there is no pipe.
    engine_->master_fd[0] = engine_->master_fd[1] = -1;
    engine_->requests = banks_;
    engine_->msg = open_memstream(&log_, &log_size_);
    engine_->links.master_route = master_route;
    ASSERT_EQ(master_connect(engine_), 1);
    // This must come after master_connect, because master_ctl is still null in the zeroed engine
    // before it.
    engine_->master_ctl->to_application = RecordApplication;
    g_application = &application_;
  }

  // The order matters: the controller is released while the engine and its log stream still exist,
  // the stream is closed before its buffer is freed because open_memstream may move the buffer
  // until then, and the engine block goes last.
  void TearDown() override {
    g_application = nullptr;
    master_release(engine_);
    std::fclose(engine_->msg);
    std::free(log_);
    std::free(engine_);
  }

  // Returns a reference, so tests can also force a state or flag that would take a long
  // conversation to reach.
  SycPath& ClientPath() { return engine_->master_ctl->paths[SYC_SET_OUT]; }

  // The requests queued since the last call; the engine switches banks.
  std::vector<SycMastMsg> TakeRequests() {
    // The messages are copied out before the count is reset, so requests queued later cannot
    // change what the test holds. Flipping the bank means two calls in a row read different banks:
    // after bank 0 the next requests are expected in bank 1.
    const int bank = engine_->request_bank;
    std::vector<SycMastMsg> out(banks_[bank], banks_[bank] + engine_->request_count[bank]);
    engine_->request_count[bank] = 0;
    engine_->request_bank = 1 - bank;
    engine_->master_poll_due = 0;
    return out;
  }

  // Keeps the queue order, so comparing with a list checks both which requests were sent and in
  // what order.
  static std::vector<int> Types(const std::vector<SycMastMsg>& messages) {
    std::vector<int> types;
    for (const SycMastMsg& m : messages) types.push_back(m.type);
    return types;
  }

  // The one request of a type among the queued ones.
  static SycMastMsg Find(const std::vector<SycMastMsg>& messages, int type) {
    // Returns the first match and does not check that it is the only one.
    for (const SycMastMsg& m : messages) {
      if (m.type == type) return m;
    }
    // ADD_FAILURE does not stop the test, so the caller goes on with a zeroed message and may
    // report further failures that follow from this one.
    ADD_FAILURE() << "no request of type " << type;
    return SycMastMsg{};
  }

  void Command(int c, int64_t ms, int value = 0) {
    // Splits the time into seconds and milliseconds on a base of 1000 s: ms = 1001 gives {1001, 1,
    // 0} and ms = 500 gives {1000, 500, 0}. Tests compare delays through these stamps, not through
    // the real clock.
    const int32_t stamp[3] = {static_cast<int32_t>(1000 + ms / 1000), static_cast<int32_t>(ms % 1000), 0};
    master_client_command(engine_, c, value, stamp);
  }

  // The engine's answer to a request.
  void Answer(SycMastMsg request, int result) {
    // The request was passed by value, so the caller's copy stays a request. Path, type and
    // sequence number are left as they were queued, which lets the controller pair the answer with
    // what it is waiting for.
    request.msg_class = SYC_MSG_ACK;
    request.result = static_cast<int16_t>(result);
    master_route(engine_, &request);
  }

  // The engine reports that the current mode of the client's path ended.
  void EndOfMode(int result = 1) {
    SycMastMsg msg{};
    msg.length = SYC_MAST_HEADER;
    msg.path = SYC_SET_OUT;
    // This is a report that no request asked for, hence the RAK class instead of ACK. The value
    // goes into both result and code; 1 ends a mode and 2 ends the whole path.
    msg.msg_class = SYC_MSG_RAK;
    msg.type = SYC_MSG_MODE;
    msg.result = static_cast<int16_t>(result);
    msg.code = static_cast<int16_t>(result);
    master_route(engine_, &msg);
  }

  // A message that a task or the application sends to the client's path.
  SycMastMsg PathMessage(int type, int code) {
    // The message asks for an answer (ack = 1) and starts with result -3, so a 0 found later in an
    // answer must have been written by the controller. A test that adds a payload word has to
    // raise the length itself.
    SycMastMsg msg{};
    msg.length = SYC_MAST_HEADER;
    msg.path = SYC_SET_OUT;
    msg.reply_to = -1;
    msg.dest_alt = -1;
    msg.msg_class = SYC_MSG_CMD;
    msg.ack = 1;
    msg.type = static_cast<int16_t>(type);
    msg.code = static_cast<int16_t>(code);
    msg.result = -3;
    return msg;
  }

  // Runs a replay up to the REPLAY state with the given mark.
  void ReplayUntilMode(int64_t ms, int32_t mark) {
    // Answers the MARK with the given mark and the MEMO with mark + 1, so mark 300 leaves 301 as
    // the replay's memo. The last MODE and REPRISE are thrown away to give the test an empty
    // queue. The ASSERT returns only from this helper; the calling test would carry on.
    Command('\n', ms);
    SycMastMsg mark_request = Find(TakeRequests(), SYC_MSG_MARK);
    Put32(mark_request, 40, mark);
    Answer(mark_request, 0);
    SycMastMsg memo = Find(TakeRequests(), SYC_MSG_MEMO);
    Put32(memo, 52, mark + 1);
    Answer(memo, 0);
    ASSERT_EQ(ClientPath().state, SYC_PATH_REPLAY);
    TakeRequests();
  }

  std::string Log() {
    // A memory stream updates its buffer pointer and size only on flush or close, so without this
    // the text could be stale or missing.
    std::fflush(engine_->msg);
    return std::string(log_ != nullptr ? log_ : "", log_size_);
  }

  SycProcess* engine_ = nullptr;
  // The engine only points at these banks, so they have to live as long as it does.
  SycMastMsg banks_[2][SYC_REQUEST_BANK_SLOTS] = {};
  std::vector<SycMastMsg> application_;
  // Allocated by open_memstream and freed in TearDown after the stream is closed.
  char* log_ = nullptr;
  size_t log_size_ = 0;
};

TEST_F(Controller, StartsWithTheClientPathInBase) {
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
  EXPECT_EQ(ClientPath().mode, SYC_PMODE_STANDARD);
  EXPECT_EQ(path_count(engine_), 1);
  EXPECT_EQ(engine_->master_ctl->sink.bound_set, SYC_SET_OUT);
}

// Walks the whole cycle: BASE, REPLAY_1 while the MARK is out, REPLAY_2 while the MEMO is out,
// REPLAY while the mode runs, then BASE again. Each answer triggers the next request, so the steps
// cannot be reordered.
TEST_F(Controller, ReplayCycleGoesBackToBase) {
  Command('\n', 0);
  auto requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_PAUSE, SYC_MSG_MARK}));
  // The PAUSE wants no answer; only the MARK's answer moves the path on.
  EXPECT_EQ(requests[0].ack, 0);
  SycMastMsg mark = requests[1];
  EXPECT_EQ(mark.length, 56);
  EXPECT_EQ(mark.ack, 1);
  EXPECT_EQ(Get16(mark, 40), 0);
  EXPECT_EQ(Get16(mark, 42), 40);
  EXPECT_EQ(Get32(mark, 44), 1000);
  EXPECT_EQ(ClientPath().state, SYC_PATH_REPLAY_1);

  // The mark returned at offset 40 must reappear at offset 44 of the MEMO request.
  Put32(mark, 40, 1234);
  Answer(mark, 0);
  requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_MEMO}));
  EXPECT_EQ(requests[0].length, 64);
  EXPECT_EQ(Get16(requests[0], 40), 100);
  EXPECT_EQ(Get32(requests[0], 44), 1234);
  EXPECT_EQ(Get16(requests[0], 58), 6);
  EXPECT_EQ(ClientPath().state, SYC_PATH_REPLAY_2);

  SycMastMsg memo = requests[0];
  // The position returned at offset 52 is kept as replay_memo, the starting point for a doubled
  // replay, and is cleared when the path returns to base.
  Put32(memo, 52, 5678);
  Answer(memo, 0);
  requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_MODE, SYC_MSG_REPRISE}));
  EXPECT_EQ(requests[0].length, 84);
  const int32_t replay_row[11] = {1, 2, 0, 4, 4, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Get32(requests[0], 40 + 4 * i), replay_row[i]) << i;
  EXPECT_EQ(ClientPath().state, SYC_PATH_REPLAY);
  EXPECT_EQ(ClientPath().mode, SYC_PMODE_REPLAY);
  EXPECT_EQ(ClientPath().replay_memo, 5678);

  EndOfMode();
  requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_MODE, SYC_MSG_REPRISE}));
  // Standard mode is the row of eleven zeros, so going back to base overwrites every word the
  // replay row had set.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Get32(requests[0], 40 + 4 * i), 0) << i;
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
  EXPECT_EQ(ClientPath().mode, SYC_PMODE_STANDARD);
  EXPECT_EQ(ClientPath().replay_memo, 0);
}

// The PAUSE went out together with the MARK, so a failed mark must still queue a REPRISE;
// otherwise the channel would stay paused with nothing left to wake it.
TEST_F(Controller, FailedMarkResumesAndReturnsToBase) {
  Command('\n', 0);
  SycMastMsg mark = Find(TakeRequests(), SYC_MSG_MARK);
  Answer(mark, -1);
  EXPECT_EQ(Types(TakeRequests()), (std::vector<int>{SYC_MSG_REPRISE}));
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
  EXPECT_EQ(ClientPath().paused, 0);
}

TEST_F(Controller, AnswerToAnOlderRequestDoesNotMatch) {
  Command('\n', 0);
  SycMastMsg mark = Find(TakeRequests(), SYC_MSG_MARK);
  Put32(mark, 40, 7);
  // The answer reports success and carries a mark, but its sequence number is one too low. The
  // controller must treat it like a failure: no MEMO is built from mark 7, and the path resumes in
  // base.
  mark.seq = static_cast<int16_t>(mark.seq - 1);
  Answer(mark, 0);
  EXPECT_EQ(Types(TakeRequests()), (std::vector<int>{SYC_MSG_REPRISE}));
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
}

// The delay runs from a first replay at 0 ms to a second one; the other fields are the requests
// and the state expected right after the second.
struct DoubleReplayCase {
  int64_t delay_ms;
  std::vector<int> requests;
  int state;
};

class DoubleReplay : public Controller, public ::testing::WithParamInterface<DoubleReplayCase> {};

TEST_P(DoubleReplay, StepsBackOrStartsAgain) {
  ReplayUntilMode(0, 300);
  Command('\n', GetParam().delay_ms);
  const auto requests = TakeRequests();
  EXPECT_EQ(Types(requests), GetParam().requests);
  EXPECT_EQ(ClientPath().state, GetParam().state);
  // Only the step back has a MEMO at this point. A fresh start has just sent its MARK and learns
  // its position later.
  if (GetParam().state == SYC_PATH_REPLAY_2) {
    const SycMastMsg memo = Find(requests, SYC_MSG_MEMO);
    EXPECT_EQ(Get32(memo, 44), 301);  // one memorised step back from the replay's memo
    EXPECT_EQ(Get16(memo, 50), 1);
    EXPECT_EQ(Get16(memo, 54), 40);
    EXPECT_EQ(ClientPath().mark_counter, 0);
  }
}

// The two cases sit on either side of the limit: exactly 1000 ms still counts as a doubled replay
// and steps back, while 1001 ms starts again with a new mark.
INSTANTIATE_TEST_SUITE_P(
    Controller, DoubleReplay,
    ::testing::Values(DoubleReplayCase{1000, {SYC_MSG_PAUSE, SYC_MSG_MEMO}, SYC_PATH_REPLAY_2},
                      DoubleReplayCase{1001, {SYC_MSG_PAUSE, SYC_MSG_MARK}, SYC_PATH_REPLAY_1}));

TEST_F(Controller, DoubledReplayAfterAFailedMemoriserDoesNothing) {
  ReplayUntilMode(0, 300);
  // Clears the flag by hand. The command at 500 ms falls inside the doubling delay, but there is
  // no valid memo to step back from, so not even a PAUSE may be sent.
  ClientPath().memo_valid = 0;
  Command('\n', 500);
  EXPECT_TRUE(TakeRequests().empty());
  EXPECT_EQ(ClientPath().state, SYC_PATH_REPLAY);
}

// Spelling has two stages. The spelt passage runs first, and its end of mode starts a plain replay
// of the same passage instead of going back to base, so two end reports are needed to finish.
TEST_F(Controller, SpellingMarksSpellsThenReplays) {
  Command('+', 0);
  auto requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_PAUSE, SYC_MSG_MARK}));
  EXPECT_EQ(ClientPath().state, SYC_PATH_SPELL_1);

  SycMastMsg mark = requests[1];
  Put32(mark, 40, 77);
  Answer(mark, 0);
  SycMastMsg memo = Find(TakeRequests(), SYC_MSG_MEMO);
  EXPECT_EQ(Get32(memo, 44), 77);
  EXPECT_EQ(Get16(memo, 50), -2);
  EXPECT_EQ(Get16(memo, 54), 24);
  EXPECT_EQ(Get16(memo, 56), 100);
  EXPECT_EQ(Get16(memo, 58), -4);
  EXPECT_EQ(Get16(memo, 62), 25);
  EXPECT_EQ(ClientPath().state, SYC_PATH_SPELL_2);

  Put32(memo, 52, 78);
  Answer(memo, 0);
  requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_MODE, SYC_MSG_REPRISE}));
  const int32_t spell_row[11] = {2, 2, 0, 4, 4, 0, 1, 8, 8, 0, 1};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Get32(requests[0], 40 + 4 * i), spell_row[i]) << i;
  EXPECT_EQ(ClientPath().state, SYC_PATH_SPELL);
  EXPECT_EQ(ClientPath().mode, SYC_PMODE_EPELLATION);

  EndOfMode();
  memo = Find(TakeRequests(), SYC_MSG_MEMO);
  // The second MEMO starts from the original mark 77, not from the 78 that the first one returned;
  // otherwise the replay would begin at another place than the spelling did.
  EXPECT_EQ(Get32(memo, 44), 77);
  EXPECT_EQ(ClientPath().state, SYC_PATH_REPLAY_2);
  EXPECT_EQ(ClientPath().mode, SYC_PMODE_REPLAY_AFTER);

  Answer(memo, 0);
  requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_MODE, SYC_MSG_REPRISE}));
  // Differs from the row of an ordinary replay only at index 6, which is 0 here and 1 there.
  const int32_t after_row[11] = {1, 2, 0, 4, 4, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Get32(requests[0], 40 + 4 * i), after_row[i]) << i;
  EXPECT_EQ(ClientPath().state, SYC_PATH_REPLAY);

  EndOfMode();
  TakeRequests();
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
  EXPECT_EQ(ClientPath().mode, SYC_PMODE_STANDARD);
}

// The question is turned into a MARK with the same code, and the path waits in NO_FACLT. The
// answer is then combined with the saved question: its word 4242 goes to offset 44 and its stamp
// to 48 to 56 of the NOTIF.
TEST_F(Controller, WhereAmIAnswersWithA76ByteNotif) {
  SycMastMsg ask = PathMessage(SYC_MSG_OU_SUIS_JE, 9);
  Put32(ask, 40, 4242);
  ask.length = SYC_MAST_HEADER + 4;
  ask.stamp[0] = 11;
  ask.stamp[1] = 22;
  ask.stamp[2] = 33;
  master_route(engine_, &ask);
  SycMastMsg mark = Find(TakeRequests(), SYC_MSG_MARK);
  EXPECT_EQ(mark.length, 56);
  EXPECT_EQ(mark.code, 9);
  EXPECT_EQ(ClientPath().state, SYC_PATH_NO_FACLT);

  // The mark's four words move 20 bytes up in the NOTIF: offset 40 goes to 60, 44 to 64 and 52 to
  // 72.
  Put32(mark, 40, 0x280007);
  Put32(mark, 44, 101);
  Put32(mark, 48, 102);
  Put32(mark, 52, 103);
  Answer(mark, 0);
  ASSERT_EQ(application_.size(), 1u);
  const SycMastMsg& notif = application_[0];
  EXPECT_EQ(notif.length, 76);
  EXPECT_EQ(notif.type, SYC_MSG_NOTIF);
  EXPECT_EQ(notif.msg_class, SYC_MSG_RAK);
  EXPECT_EQ(notif.ack, 0);
  EXPECT_EQ(Get16(notif, 40), 0);
  EXPECT_EQ(Get32(notif, 44), 4242);
  EXPECT_EQ(Get32(notif, 48), 11);
  EXPECT_EQ(Get32(notif, 52), 22);
  EXPECT_EQ(Get32(notif, 56), 33);
  EXPECT_EQ(Get32(notif, 60), 0x280007);
  EXPECT_EQ(Get32(notif, 64), 101);
  EXPECT_EQ(Get32(notif, 72), 103);
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
  // The question ends without a REPRISE or a MODE, so asking for the position leaves the mode
  // alone.
  EXPECT_TRUE(TakeRequests().empty());
}

// A SWITCH1 is held without a word until a SWITCH2 with the same code arrives. A second SWITCH1 or
// a SWITCH2 with another code is refused with -3, and neither disturbs the one being held.
TEST_F(Controller, SwitchRequestsArePairedByCode) {
  SycMastMsg first = PathMessage(SYC_MSG_SWITCH1, 5);
  Put32(first, 40, 1);
  first.length = SYC_MAST_HEADER + 4;
  master_route(engine_, &first);
  EXPECT_TRUE(TakeRequests().empty());
  EXPECT_TRUE(application_.empty());

  SycMastMsg second_first = PathMessage(SYC_MSG_SWITCH1, 5);
  master_route(engine_, &second_first);
  ASSERT_EQ(application_.size(), 1u);
  EXPECT_EQ(application_[0].type, SYC_MSG_SWITCH1);
  EXPECT_EQ(application_[0].result, -3);

  SycMastMsg other = PathMessage(SYC_MSG_SWITCH2, 6);
  master_route(engine_, &other);
  ASSERT_EQ(application_.size(), 2u);
  EXPECT_EQ(application_[1].type, SYC_MSG_SWITCH2);
  EXPECT_EQ(application_[1].result, -3);
  EXPECT_TRUE(TakeRequests().empty());

  SycMastMsg matching = PathMessage(SYC_MSG_SWITCH2, 5);
  master_route(engine_, &matching);
  const auto requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_FLUSW}));
  // The 1 comes from the first SWITCH1; the refused second one carried 0, so this shows that it
  // did not replace the first.
  EXPECT_EQ(Get32(requests[0], 40), 1);
  ASSERT_EQ(application_.size(), 4u);
  // Both halves are answered once they are paired, the SWITCH2 before the SWITCH1 that had been
  // waiting.
  EXPECT_EQ(application_[2].type, SYC_MSG_SWITCH2);
  EXPECT_EQ(application_[2].result, 0);
  EXPECT_EQ(application_[3].type, SYC_MSG_SWITCH1);
  EXPECT_EQ(application_[3].result, 0);
  EXPECT_EQ(ClientPath().switch_state, SYC_SWITCH_RUNNING);

  // While the switch runs a replay is refused; its answer ends the switch.
  Command('\n', 0);
  EXPECT_TRUE(TakeRequests().empty());
  Answer(requests[0], 0);
  EXPECT_EQ(ClientPath().switch_state, SYC_SWITCH_NONE);
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
}

struct DroppedCase {
  int type;
  int path;
};

class DroppedMessage : public Controller, public ::testing::WithParamInterface<DroppedCase> {};

// These messages ask for an answer, yet none may come back: a message with an unusable type or
// path disappears without touching the client's path.
TEST_P(DroppedMessage, NeitherQueuedNorAnswered) {
  SycMastMsg msg = PathMessage(GetParam().type, 1);
  msg.path = static_cast<int16_t>(GetParam().path);
  master_route(engine_, &msg);
  EXPECT_TRUE(TakeRequests().empty());
  EXPECT_TRUE(application_.empty());
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
}

// The first four cases use unhandled types, two of them negative. The last two use a type that is
// otherwise handled, on path numbers 3 and -1.
INSTANTIATE_TEST_SUITE_P(Controller, DroppedMessage,
                         ::testing::Values(DroppedCase{29, 2}, DroppedCase{30, 2}, DroppedCase{-1, 2},
                                           DroppedCase{-300, 2}, DroppedCase{SYC_MSG_RETOUR, 3},
                                           DroppedCase{SYC_MSG_RETOUR, -1}));

TEST_F(Controller, ReplayInHoldIsRefused) {
  ClientPath().state = SYC_PATH_HOLD;
  SycMastMsg replay = PathMessage(SYC_MSG_RETOUR, 3);
  master_route(engine_, &replay);
  EXPECT_TRUE(TakeRequests().empty());
  ASSERT_EQ(application_.size(), 1u);
  EXPECT_EQ(application_[0].result, -3);
  // The controller marks the caller's own message as consumed, so the local variable has changed
  // after the call.
  EXPECT_EQ(replay.msg_class, SYC_MSG_NUL);
}

// Pauses do not nest: the second '0' is swallowed without a request or an answer, and a single '.'
// is enough to resume.
TEST_F(Controller, PauseWhilePausedSendsNothing) {
  Command('0', 0);
  EXPECT_EQ(Types(TakeRequests()), (std::vector<int>{SYC_MSG_PAUSE}));
  Command('0', 10);
  EXPECT_TRUE(TakeRequests().empty());
  EXPECT_TRUE(application_.empty());
  Command('.', 20);
  EXPECT_EQ(Types(TakeRequests()), (std::vector<int>{SYC_MSG_REPRISE}));
}

TEST_F(Controller, ClientCommandsCarryTheirParameters) {
  Command('S', 0, 150);
  Command('2', 0);
  Command('i', 0);
  const auto requests = TakeRequests();
  // Only a lower bound is checked, since some of the three commands queue more than one request.
  // The requests are then looked up by type, so their order is not fixed here.
  ASSERT_GE(requests.size(), 4u);
  // A parameter change replays from the current mark with the new value.
  const SycMastMsg param = Find(requests, SYC_MSG_PARAM);
  EXPECT_EQ(param.length, 44);
  EXPECT_EQ(param.ack, 0);
  EXPECT_EQ(Get16(param, 40), SET_VITESSE);
  EXPECT_EQ(Get16(param, 42), 150);
  EXPECT_EQ(ClientPath().state, SYC_PATH_REPLAY_1);
  const SycMastMsg dbgit = Find(requests, SYC_MSG_DBGIT);
  EXPECT_EQ(Get32(dbgit, 40), 1);
}

TEST_F(Controller, UnknownCommandIsReportedAndDropped) {
  Command('Z', 0);
  EXPECT_TRUE(TakeRequests().empty());
  EXPECT_NE(Log().find("Sycmaster: caractere de commande inconnu Z\n"), std::string::npos);
}

TEST_F(Controller, FullBankRefusesTheNewRequestAndAnswersIt) {
  for (int i = 0; i < SYC_REQUEST_BANK_SLOTS; ++i) Command('s', i);
  ASSERT_EQ(engine_->request_count[engine_->request_bank], SYC_REQUEST_BANK_SLOTS);
  // A copy of the last slot, compared later to show that the overflow neither overwrote it nor
  // wrote the new request in its place.
  const SycMastMsg last = banks_[engine_->request_bank][SYC_REQUEST_BANK_SLOTS - 1];

  // A replay now: its PAUSE and MARK do not fit.
  Command('\n', 100);
  EXPECT_NE(Log().find("Bourrage sur le tampon de reception des requetes (remplis par le Sycmaster())\n"
                       "BLOCAGE DU CANAL TRES PROBABLE\n"),
            std::string::npos);
  EXPECT_EQ(engine_->request_count[engine_->request_bank], SYC_REQUEST_BANK_SLOTS);
  EXPECT_EQ(std::memcmp(&banks_[engine_->request_bank][SYC_REQUEST_BANK_SLOTS - 1], &last, sizeof last), 0);
  // The state moves on although the MARK was never queued, so without the failure delivered by the
  // next poll the path would wait for an answer that cannot come.
  EXPECT_EQ(ClientPath().state, SYC_PATH_REPLAY_1);

  // The engine empties the bank; at the next poll the refused MARK comes
  // back as failed, and the path returns to base instead of waiting.
  TakeRequests();
  master_poll_client(engine_);
  EXPECT_EQ(Types(TakeRequests()), (std::vector<int>{SYC_MSG_REPRISE}));
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
}

// The refusal is not reported at once. It reaches the sender at the poll after the bank is
// emptied, with the type and code of the refused message so that the sender can recognise it.
TEST_F(Controller, FullBankAnswersARefusedRequestToItsSender) {
  for (int i = 0; i < SYC_REQUEST_BANK_SLOTS; ++i) Command('s', i);
  SycMastMsg synchro = PathMessage(SYC_MSG_SYNCHRO, 4);
  master_route(engine_, &synchro);
  EXPECT_TRUE(application_.empty());
  TakeRequests();
  master_poll_client(engine_);
  ASSERT_EQ(application_.size(), 1u);
  EXPECT_EQ(application_[0].type, SYC_MSG_SYNCHRO);
  EXPECT_EQ(application_[0].code, 4);
  EXPECT_EQ(application_[0].result, -3);
}

TEST_F(Controller, EndOfTheLastPathStopsTheEngine) {
  // Result 2 closes the path instead of ending a mode. The FLUXM must be answered before STOP goes
  // out, and path_count then gives -1, not 0.
  EndOfMode(2);
  SycMastMsg fluxm = Find(TakeRequests(), SYC_MSG_FLUXM);
  EXPECT_EQ(Get32(fluxm, 40), 0);
  EXPECT_EQ(ClientPath().state, SYC_PATH_FIN);
  Answer(fluxm, 0);
  const auto requests = TakeRequests();
  ASSERT_EQ(Types(requests), (std::vector<int>{SYC_MSG_STOP}));
  EXPECT_EQ(requests[0].path, 1);
  EXPECT_EQ(requests[0].ack, 0);
  EXPECT_EQ(path_count(engine_), -1);
}

// Result 1 while already in standard mode has nothing to return from, so no MODE or REPRISE is
// sent.
TEST_F(Controller, EndOfStandardModeKeepsTheBasePath) {
  EndOfMode(1);
  EXPECT_TRUE(TakeRequests().empty());
  EXPECT_EQ(ClientPath().state, SYC_PATH_BASE);
}

}  // namespace
