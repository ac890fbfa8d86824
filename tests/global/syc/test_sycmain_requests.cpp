// Master requests reaching a running engine instance: the request buffer,
// every request type, and what exec does when a flow ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "base/byteio.h"
#include "global/appl/appl.h"
#include "tests/bench/test_engine.h"
#include "tests/global/syc/syc_test_modules.h"

namespace {

using kvx::test::behaviour;
using kvx::test::EngineRun;
using kvx::test::events;

// Sends controller requests to an engine and checks what they change and what comes back.
// RequestTest::start brings up a three-task chain, gives each task a role and puts record_route in
// place of the controller, so answers() collects the replies and events() the calls into the
// modules. A test either calls process, which executes one request directly and keeps it in last_,
// or uses master_queue_request, which puts it in the bank that SycProcessRequests or the exec loop
// works off. Both lists outlive a test, which is why start empties them.
const char* const kQuiet = "IN\nmdl src\ni/o null\nSYN\nmdl upper\nOUT\nmdl sink\ni/o null\n";

// The list is static because record_route is handed no test object to store into.
std::vector<SycMastMsg>& answers() {
  static std::vector<SycMastMsg> list;
  return list;
}
// Stores a copy, so later changes to the message do not reach the recorded answer.
void record_route(SycProcess*, SycMastMsg* msg) { answers().push_back(*msg); }

// Builds a complete message: everything is zeroed first, and length counts the header plus the
// payload. The payload has to fit in m.payload. The numbers are cut to 16 bits, as the wrap test
// in PauseAndReprise needs.
SycMastMsg request(int type, std::vector<uint8_t> payload = {}, int seq = 1, int ack = 1) {
  SycMastMsg m;
  std::memset(&m, 0, sizeof m);
  m.length = SYC_MAST_HEADER + static_cast<int>(payload.size());
  m.path = 1;
  m.reply_to = 1;
  m.msg_class = SYC_MSG_RQT;
  m.type = static_cast<int16_t>(type);
  m.seq = static_cast<int16_t>(seq);
  m.ack = static_cast<int16_t>(ack);
  // An empty vector may hand out a null pointer, which memcpy does not accept even for a length of
  // zero.
  if (!payload.empty()) std::memcpy(m.payload, payload.data(), payload.size());
  return m;
}

// Appends two bytes, low byte first: 5 is added as 05 00. Negative values are stored as their
// two's complement.
void le16(std::vector<uint8_t>& v, int x) {
  v.resize(v.size() + 2);
  kvx::put_le16(v.data() + v.size() - 2, static_cast<uint16_t>(x));
}
void le32(std::vector<uint8_t>& v, int x) {
  v.resize(v.size() + 4);
  kvx::put_le32(v.data() + v.size() - 4, static_cast<uint32_t>(x));
}

// An engine on the quiet chain whose modules play the roles synchro (src),
// mark (upper) and memo (sink), with the controller replaced by a recorder.
class RequestTest : public ::testing::Test {
 protected:
  void start(const char* desc = kQuiet, std::vector<std::string> extra = {}) {
    run_.write("canaux.dsc", desc);
    // The roles are set before run, so that they are in place when init brings up the modules.
    behaviour(0).roles = SYC_ROLE_SYNCHRO;
    behaviour(1).roles = SYC_ROLE_MARK;
    behaviour(2).roles = SYC_ROLE_MEMO;
    extra.push_back("-e");
    extra.push_back(run_.path("log"));
    ASSERT_EQ(run_.run(extra, SYC_MAIN_INIT), 0) << run_.read("log");
    // The links are replaced after init, so init itself ran with the engine's own. All but
    // master_route are left empty.
    engine()->links = SycEngineLinks{};
    engine()->links.master_route = record_route;
    // Drops what init recorded, so that a test sees just the effects of its own requests.
    answers().clear();
    events().clear();
  }
  SycProcess* engine() { return run_.engine(); }
  SycTask* task(int set, int pos) { return engine()->sets[set].channel->tasks[pos]; }
  std::vector<SycTask*> tasks() { return {task(0, 0), task(1, 0), task(2, 0)}; }
  // SycProcessRequest writes its result and ack into the message it is given. Working on last_
  // lets a test read them afterwards, even when no answer is sent.
  int process(SycMastMsg m) {
    last_ = m;
    return SycProcessRequest(engine(), &last_);
  }
  EngineRun run_;
  SycMastMsg last_{};
};

TEST_F(RequestTest, ParamAcceptedCarriesTheChangedRecordBack) {
  start();
  for (int n = 0; n < 3; ++n) behaviour(n).intr_result = 0;
  // One accepting task is enough for result 0. The call list shows that the other two are asked
  // all the same.
  behaviour(1).intr_result = 1;
  behaviour(1).edit_param = true;
  std::vector<uint8_t> p;
  le16(p, MOD_PITCH);
  le16(p, 5);
  process(request(SYC_MSG_PARAM, p));
  EXPECT_EQ(events(), (std::vector<std::string>{"intr src 4", "intr upper 4", "intr sink 4"}));
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_EQ(answers()[0].result, 0);
  EXPECT_EQ(answers()[0].msg_class, SYC_MSG_ACK);
  // The record is a 16-bit parameter followed by its 16-bit value, so the value lies at offset 2.
  // The 99 was put there by upper in place of the 5 that was sent.
  EXPECT_EQ(kvx::get_le16(answers()[0].payload + 2), 99u);
}

TEST_F(RequestTest, ParamRefusedByEveryTaskComesBackUnchanged) {
  start();
  for (int n = 0; n < 3; ++n) behaviour(n).intr_result = 0;
  std::vector<uint8_t> p;
  le16(p, MOD_PITCH);
  le16(p, 5);
  process(request(SYC_MSG_PARAM, p));
  ASSERT_EQ(answers().size(), 1u);
  // With no task accepting, the result is -2 and the value is still the 5 that was sent.
  EXPECT_EQ(answers()[0].result, -2);
  EXPECT_EQ(kvx::get_le16(answers()[0].payload + 2), 5u);
}

TEST_F(RequestTest, PauseAndReprise) {
  start();
  SycMasterState* ms = engine()->mstate;
  process(request(SYC_MSG_PAUSE, {}, 10, 0));
  EXPECT_EQ(ms->paused, 1);
  EXPECT_EQ(ms->pause_id, 10);
  // While the engine is paused, SykGo tells a task to end its turn.
  EXPECT_EQ(SykGo(engine(), task(1, 0)), SYK_GO_END);
  task(1, 0)->go_count = 0;
  process(request(SYC_MSG_REPRISE, {}, 9, 0));
  EXPECT_EQ(ms->paused, 1);  // an older resume does not end a newer pause
  task(0, 0)->mode = SycTaskMode::STANDARD;
  process(request(SYC_MSG_REPRISE, {}, 10, 0));
  EXPECT_EQ(ms->paused, 0);
  EXPECT_EQ(task(0, 0)->mode, SycTaskMode::CONTINUE);
  // Only src is called, being the task with the synchro role: once for the pause and once for the
  // resume that counted. The resume numbered 9 reached no module.
  EXPECT_EQ(events(), (std::vector<std::string>{"intr src 2", "intr src 3"}));

  // The 16-bit sequence number wraps; a resume after the wrap still counts.
  process(request(SYC_MSG_PAUSE, {}, 32767, 0));
  // As plain numbers -32768 is far older than 32767, but it is the next value in 16 bits: the
  // difference, -65535, wraps to 1.
  process(request(SYC_MSG_REPRISE, {}, -32768, 0));
  EXPECT_EQ(ms->paused, 0);
}

// Lays out a mode program: four 32-bit words of header (16 bytes), then four words for each entry.
// The count n is written as given and not taken from entries, so that a test can announce more
// than it sends. The role in the header picks the first target, and the last word of an entry the
// next one.
std::vector<uint8_t> mode_program(int n, int start_sub, int start_clear, int role,
                                  const std::vector<std::vector<int>>& entries) {
  std::vector<uint8_t> p;
  le32(p, n);
  le32(p, start_sub);
  le32(p, start_clear);
  le32(p, role);
  for (const auto& e : entries) {
    le32(p, e[0]);
    le32(p, e[1]);
    le32(p, e[2]);
    le32(p, e[3]);
  }
  return p;
}

TEST_F(RequestTest, ModeProgram) {
  start();
  // Targets: the mark task (upper) then the memo task (sink).
  process(request(SYC_MSG_MODE, mode_program(2, SycTaskMode::PASS, 0, 2, {{4, 5, 0, 4}, {8, 0, 0, 0}})));
  EXPECT_EQ(last_.result, 0);
  EXPECT_EQ(last_.ack, 0);
  EXPECT_TRUE(answers().empty());  // no answer
  // The src task stands ahead of the first target and gets the starting sub-mode. From there each
  // target takes the first word of its entry: 4 for upper, 8 for sink.
  EXPECT_EQ(task(0, 0)->sub_mode, SycTaskMode::PASS);
  EXPECT_EQ(task(1, 0)->sub_mode, 4);
  EXPECT_EQ(task(2, 0)->sub_mode, 8);
}

TEST_F(RequestTest, ModeWithATargetBehindPausesEveryTask) {
  start();
  // First target the memo task (sink, last), then the synchro task (src, first).
  process(request(SYC_MSG_MODE, mode_program(2, SycTaskMode::PASS, 0, 4, {{4, 0, 0, 1}, {8, 0, 0, 0}})));
  // Targets must follow the order of the chain. After sink, the last task, src would lie behind,
  // so the request fails and leaves the whole chain paused.
  EXPECT_EQ(last_.result, -1);
  for (SycTask* t : tasks()) {
    EXPECT_EQ(t->mode, SycTaskMode::PAUSE);
    EXPECT_EQ(t->sub_mode, SycTaskMode::STANDARD);
  }
  ASSERT_EQ(answers().size(), 1u);  // the error is answered
  EXPECT_EQ(answers()[0].result, -1);
}

TEST_F(RequestTest, ModeCountBeyondThePayloadIsRefused) {
  start();
  std::vector<uint8_t> p = mode_program(1, SycTaskMode::PASS, 0, 4, {});
  p.resize(16);
  std::vector<uint8_t> bad = p;
  // Byte 0 is the low byte of the count. 200 entries of 16 bytes would need 3200 bytes after the
  // header, and the payload ends with the header.
  bad[0] = 200;  // 200 entries announced, none there
  process(request(SYC_MSG_MODE, bad));
  EXPECT_EQ(last_.result, -2);
  // The refusal comes before any task is touched, not even by the starting sub-mode.
  for (SycTask* t : tasks()) EXPECT_EQ(t->sub_mode, SycTaskMode::STANDARD);
}

TEST_F(RequestTest, SmodChecksItsTarget) {
  start();
  std::vector<uint8_t> p;
  // The payload is a 32-bit mode, then five 16-bit fields; the set lies at offset 8 and the
  // position at offset 12.
  le32(p, SycTaskMode::PASS);
  le16(p, 1);  // before
  le16(p, 0);
  le16(p, SYC_SET_OUT);
  le16(p, 0);
  le16(p, 5);  // no such position
  process(request(SYC_MSG_SMOD, p));
  EXPECT_EQ(last_.result, -2);

  // Offset 12 is the low byte of the position, which turns the 5 into 0, a task that exists.
  p[12] = 0;
  process(request(SYC_MSG_SMOD, p));
  EXPECT_EQ(last_.result, 0);
  EXPECT_EQ(task(2, 0)->mode, SycTaskMode::PASS);
  // The "before" field extends the mode to tasks ahead of the target, so src passes too, and both
  // src and upper start to watch their input.
  EXPECT_EQ(task(0, 0)->mode, SycTaskMode::PASS);
  EXPECT_EQ(task(0, 0)->watch_input, 1);
  EXPECT_EQ(task(1, 0)->watch_input, 1);

  // Eight bytes end just ahead of the target set, so the request cannot be carried out and is
  // refused.
  std::vector<uint8_t> shortp(p.begin(), p.begin() + 8);
  process(request(SYC_MSG_SMOD, shortp));
  EXPECT_EQ(last_.result, -2);
}

TEST_F(RequestTest, PurgeWritesExactlyOnePurgeItem) {
  start("IN\nmdl src\ni/o null\nSYN\nmdl upper\nOUT\nmdl sink\ni/o syc out.items\n", {"-o", run_.path("out.items")});
  process(request(SYC_MSG_PURGE));
  // A purge calls the tasks from the end of the chain to its start, the reverse of the order seen
  // for a parameter.
  EXPECT_EQ(events(), (std::vector<std::string>{"intr sink 6", "intr upper 6", "intr src 6"}));
  // The engine is closed before the file is read, so that its output is finished.
  run_.close();
  kvx::test::TestEngine te;
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(r, run_.path("out.items").c_str()), 1);
  EXPECT_EQ(SycGet(r).kind, SYC_PURGE);
  EXPECT_EQ(SycGet(r).kind, SYC_FIN);  // the end of the file: nothing else
}

TEST_F(RequestTest, LevelsStopFluxmAndAnswers) {
  start();
  std::vector<uint8_t> three;
  le32(three, 3);
  SycMastMsg dbg = request(SYC_MSG_DBGIT, three);
  // This request needs no call of SycProcessRequests: the level and the answer are there when the
  // queueing call returns, and nothing stays due.
  master_queue_request(engine(), &dbg);  // executed at once
  EXPECT_EQ(engine()->item_trace, 3);
  EXPECT_EQ(answers().back().result, 0);
  EXPECT_EQ(kvx::get_le32(answers().back().payload), 3u);
  EXPECT_EQ(engine()->master_poll_due, 0);

  process(request(SYC_MSG_STOP, {}, 1, 0));  // not running: every task pauses
  for (SycTask* t : tasks()) EXPECT_EQ(t->mode, SycTaskMode::PAUSE);
  SycMastMsg other_path = request(SYC_MSG_STOP);
  other_path.path = 2;
  process(other_path);
  // The message comes from path 2 where the others use path 1, and is refused with -2.
  EXPECT_EQ(last_.result, -2);

  std::vector<uint8_t> zero;
  le32(zero, 0);
  process(request(SYC_MSG_FLUXM, zero));
  // A flow value of 0 switches off the channel of every set.
  for (const SycSet& set : engine()->sets) EXPECT_LE(set.channel->activity, 0);

  // A message of class RAK is a reply going to one task, found by its set and position.
  SycMastMsg answer = request(SYC_MSG_MARK);
  answer.msg_class = SYC_MSG_RAK;
  answer.task_set = SYC_SET_SYN;
  answer.task_pos = 0;
  process(answer);
  answer.task_pos = 9;  // no such task: nobody is called
  process(answer);
  // This is the only call into a module in the whole test, so the level, stop and flow requests
  // above were carried out without asking the tasks.
  EXPECT_EQ(events(), (std::vector<std::string>{"intr upper 8"}));

  process(request(40));
  EXPECT_EQ(last_.result, -2);
}

TEST_F(RequestTest, TaskTableAndMessageTraces) {
  start();
  engine()->debug = 2;
  engine()->item_trace = 7;
  // The flag shows up as the B in the table line of upper; the line of src has a blank there.
  task(1, 0)->watch_input = 1;
  SycMastMsg pause = request(SYC_MSG_PAUSE, {}, 4, 0);
  // Unlike the trace level request, a pause waits in the bank until SycProcessRequests runs.
  master_queue_request(engine(), &pause);
  SycProcessRequests(engine());
  const std::string log = run_.read("log");
  EXPECT_NE(log.find("engine   =====<pause>==============================\n"), std::string::npos) << log;
  EXPECT_NE(log.find("                      src: in[0][0]  CONTINUE / STANDARD\n"), std::string::npos) << log;
  EXPECT_NE(log.find("                    upper:syn[0][0] B CONTINUE / STANDARD\n"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(57, '=') + "\n"), std::string::npos);
  EXPECT_NE(log.find("Mast>Syc ( 1:1 )[ 0:0 ]< 0:0 >\t RQT PAUSE    0 \n"), std::string::npos) << log;
  EXPECT_NE(log.find("Syc      ( 1:1 )"), std::string::npos) << log;
}

TEST_F(RequestTest, FullBankKeepsOverwritingItsLastSlot) {
  start();
  // Sends one message more than the bank holds, numbered from 0 to SYC_REQUEST_BANK_SLOTS.
  for (int k = 0; k < SYC_REQUEST_BANK_SLOTS + 1; ++k) {
    SycMastMsg m = request(SYC_MSG_SYNCHRO, {}, k);
    master_queue_request(engine(), &m);
  }
  EXPECT_EQ(engine()->request_count[engine()->request_bank], SYC_REQUEST_BANK_SLOTS);
  // The extra message took the last slot, so its number stands there and the one before it is
  // lost. The earlier slots are not moved.
  EXPECT_EQ(engine()->requests[engine()->request_bank][SYC_REQUEST_BANK_SLOTS - 1].seq, SYC_REQUEST_BANK_SLOTS);
  EXPECT_NE(run_.read("log").find("Bourrage sur le tampon de reception des requetes (remplis par le "
                                  "Sycmaster())\nBLOCAGE DU CANAL TRES PROBABLE\n"),
            std::string::npos);
  SycProcessRequests(engine());
  // Each slot is answered once, the lost message gets no answer, and the bank is empty again.
  EXPECT_EQ(answers().size(), static_cast<size_t>(SYC_REQUEST_BANK_SLOTS));
  EXPECT_EQ(engine()->request_count[engine()->request_bank], 0);
}

TEST_F(RequestTest, LossOfFlowStopsEveryChannel) {
  start("IN\nmdl src\ni/o null\nSYN standard\nmdl upper\nOUT\nmdl sink\ni/o null\n");
  engine()->links.master_route = nullptr;  // no controller: exec ends once nothing runs
  // The message splits the status into its two hexadecimal digits: 0x50 is 0 + 5 * 0x10.
  behaviour(0).exec_status = 0x50;
  run_.exec_and_close();
  EXPECT_NE(run_.read("log").find("Perte de flux sur erreur x50= x0+(x5*x10)\n"), std::string::npos)
      << run_.read("log");
  // The src task got no second turn after reporting the loss.
  EXPECT_EQ(behaviour(0).turns, 1);
}

TEST_F(RequestTest, StopDuringExecEndsTheLoop) {
  start();
  // The stop is queued from inside the third turn. The loop must pick it up before src gets a
  // fourth, or the count below would be 4.
  behaviour(0).on_turn = [](SycTask* t) {
    if (behaviour(0).turns == 3) {
      SycMastMsg stop = request(SYC_MSG_STOP, {}, 1, 0);
      master_queue_request(t->engine, &stop);
    }
  };
  run_.exec_and_close();
  EXPECT_EQ(behaviour(0).turns, 3);
}

TEST_F(RequestTest, PeriodicSetRunsOnItsPeriod) {
  start("IN 100\nmdl src\ni/o null\nSYN\nmdl upper\nOUT\nmdl sink\ni/o null\n");
  // Static, because the hooks capture nothing. For the same reason it has to be cleared by hand,
  // in case the test is repeated in one process.
  static std::vector<std::chrono::steady_clock::time_point> times;
  times.clear();
  behaviour(0).on_turn = [](SycTask*) { times.push_back(std::chrono::steady_clock::now()); };
  static std::chrono::steady_clock::time_point begin;
  begin = std::chrono::steady_clock::now();
  // The SYN set has no period and keeps getting turns, so upper can watch the clock and stop the
  // engine after 650 ms.
  behaviour(1).on_turn = [](SycTask* t) {
    if (std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(650)) {
      SycMastMsg stop = request(SYC_MSG_STOP, {}, 1, 0);
      master_queue_request(t->engine, &stop);
    }
  };
  EXPECT_EQ(engine()->sets[SYC_SET_IN].period, 100);
  EXPECT_EQ(engine()->tick_period, 100);
  run_.exec_and_close();
  // With 100 ms between turns, 650 ms hold about seven (0, 100, up to 600). The range from 5 to 8
  // leaves room for a slow machine.
  ASSERT_GE(times.size(), 5u);
  EXPECT_LE(times.size(), 8u);
  for (size_t k = 1; k < times.size(); ++k) {
    // The gap may fall 5 ms short of the period, since the clock is read inside the turn and not
    // when the turn was due.
    EXPECT_GE(times[k] - times[k - 1], std::chrono::milliseconds(95)) << k;
  }
}

}  // namespace
