// Turn control: the verdicts of SykGo and the calls around a turn.
#include <gtest/gtest.h>

#include <functional>

#include "global/engchan/channelhost.h"
#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;

// One row of the verdict table. The limit and the modes are set before the turn opens, the before
// hook alters the task mid-turn, and verdict is what the second SykGo must return.
struct VerdictCase {
  const char* name;
  // Copied to both go_limit and pass_limit; with 10, a count of 10 reaches the limit and a count
  // of 3 does not.
  int go_limit;
  int mode;
  int sub_mode;
  std::function<void(SycTask*)> before;  // after the first SykGo of the turn
  int verdict;
};

TEST(SykGoTest, Verdicts) {
  const VerdictCase cases[] = {
      {"no limits: go on", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD, [](SycTask*) {}, SYK_GO_ITEM},
      {"no limits, starved: hand over", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD, [](SycTask* t) { SykStarved(t); }, SYK_GO_PASS},
      {"flushed, nothing written: end", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD, [](SycTask* t) { SykFlushed(t); }, SYK_GO_END},
      {"flushed after writing: hand over", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD,
       [](SycTask* t) {
         SykFlushed(t);
         t->items_written = 1;
       },
       SYK_GO_PASS},
      {"go limit, nothing written: end", 10, SycTaskMode::STANDARD, SycTaskMode::STANDARD, [](SycTask* t) { t->go_count = 10; }, SYK_GO_END},
      {"go limit, starved: hand over", 10, SycTaskMode::STANDARD, SycTaskMode::STANDARD,
       [](SycTask* t) {
         t->go_count = 10;
         SykStarved(t);
       },
       SYK_GO_PASS},
      {"go limit after writing: hand over", 10, SycTaskMode::STANDARD, SycTaskMode::STANDARD,
       [](SycTask* t) {
         // At the limit with nothing written the turn ends, as two rows above; items not yet
         // handed over earn a pass first.
         t->go_count = 10;
         t->items_written = 3;
       },
       SYK_GO_PASS},
      {"pass limit, nothing written: end", 10, SycTaskMode::STANDARD, SycTaskMode::STANDARD, [](SycTask* t) { t->passes = 10; }, SYK_GO_END},
      {"below the limits: go on", 10, SycTaskMode::STANDARD, SycTaskMode::STANDARD, [](SycTask* t) { t->go_count = 3; }, SYK_GO_ITEM},
      {"an end after a pass: end", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD,
       [](SycTask* t) {
         // The opening SykGo zeroes fins and passes and leaves no_limit at 1, so the three have to
         // be set here, after it. With fins at 1, passes decides: 1 ends the turn, 0 in the next
         // row still hands over.
         t->fins = 1;
         t->passes = 1;
         t->no_limit = 0;
       },
       SYK_GO_END},
      {"an end, no pass yet: hand over", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD,
       [](SycTask* t) {
         t->fins = 1;
         t->no_limit = 0;
       },
       SYK_GO_PASS},
      {"starved after a pass: end", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD,
       [](SycTask* t) {
         SykStarved(t);
         t->passes = 1;
       },
       SYK_GO_END},
      {"starved after a pass, written since: hand over", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD,
       [](SycTask* t) {
         SykStarved(t);
         t->passes = 1;
         t->items_written = 4;
       },
       SYK_GO_PASS},
      {"sub-mode pass: hand over", -1, SycTaskMode::STANDARD, SycTaskMode::PASS, [](SycTask*) {}, SYK_GO_PASS},
      {"sub-mode pause: end", -1, SycTaskMode::STANDARD, SycTaskMode::PAUSE, [](SycTask*) {}, SYK_GO_END},
      {"mode pass, no pass yet", -1, SycTaskMode::PASS, SycTaskMode::STANDARD, [](SycTask*) {}, SYK_GO_PASS},
      {"mode pass after a pass", -1, SycTaskMode::PASS, SycTaskMode::STANDARD, [](SycTask* t) { t->passes = 1; }, SYK_GO_END},
      {"mode pause", -1, SycTaskMode::PAUSE, SycTaskMode::STANDARD, [](SycTask*) {}, SYK_GO_END},
      {"unknown mode", -1, 7, SycTaskMode::STANDARD, [](SycTask*) {}, SYK_GO_END},
      {"continue, no limits", -1, SycTaskMode::CONTINUE, SycTaskMode::STANDARD, [](SycTask*) {}, SYK_GO_ITEM},
      {"continue, limits: hand over", 10, SycTaskMode::CONTINUE, SycTaskMode::STANDARD, [](SycTask* t) { t->go_count = 10; }, SYK_GO_PASS},
      {"continue, flushed", -1, SycTaskMode::CONTINUE, SycTaskMode::STANDARD, [](SycTask* t) { SykFlushed(t); }, SYK_GO_PASS},
      {"status set", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD, [](SycTask* t) { t->status = 2; }, SYK_GO_END},
      {"paused engine", -1, SycTaskMode::STANDARD, SycTaskMode::STANDARD, [](SycTask* t) { t->master->paused = 1; }, SYK_GO_END},
  };
  for (const VerdictCase& c : cases) {
    // A fresh engine for every row, because rows such as the paused engine change state that would
    // decide the rows after them.
    TestEngine te;
    SycTask* t = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
    t->go_limit = c.go_limit;
    t->pass_limit = c.go_limit;
    t->mode = c.mode;
    t->sub_mode = c.sub_mode;
    SykGo(te.get(), t);  // the first call of the turn clears its counters
    // The order matters: the first call resets the turn's counters, so a passes or fins value
    // written earlier would be lost before the second call judges it.
    c.before(t);
    EXPECT_EQ(SykGo(te.get(), t), c.verdict) << c.name;
  }
}

TEST(SykGoTest, ContinueFallsBackToStandard) {
  TestEngine te;
  SycTask* t = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
  t->mode = SycTaskMode::CONTINUE;
  t->sub_mode = SycTaskMode::PASS;
  EXPECT_EQ(SykGo(te.get(), t), SYK_GO_PASS);
  EXPECT_EQ(t->mode, SycTaskMode::STANDARD);
  EXPECT_EQ(t->starvations, 1);

  // The first verdict left STANDARD behind, so CONTINUE is set again; the sub-mode goes back to
  // STANDARD to leave the flush as the one cause of the pass.
  t->mode = SycTaskMode::CONTINUE;
  t->sub_mode = SycTaskMode::STANDARD;
  SykFlushed(t);
  EXPECT_EQ(SykGo(te.get(), t), SYK_GO_PASS);
  EXPECT_EQ(t->mode, SycTaskMode::STANDARD);
}

TEST(SykGoTest, FirstCallOfATurnClearsItsCounters) {
  TestEngine te;
  SycTask* t = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
  // Leftovers of an earlier turn. With go_count at 0 the call opens a new turn, wipes them and
  // counts itself, hence go_count 1 afterwards.
  t->items_read = 4;
  t->passes = 2;
  t->fins = 1;
  t->input_idle = 1;
  t->go_count = 0;
  EXPECT_EQ(SykGo(te.get(), t), SYK_GO_ITEM);
  EXPECT_EQ(t->items_read, 0);
  EXPECT_EQ(t->passes, 0);
  EXPECT_EQ(t->fins, 0);
  EXPECT_EQ(t->input_idle, 0);
  EXPECT_EQ(t->go_count, 1);
  EXPECT_EQ(t->no_limit, 1);
}

// A writer whose output ring reached the high mark is held in mode PASS;
// it hands over what it wrote and reads again once its reader drained the
// ring, whether or not the reader was watched when it drained it.
class HeldWriter : public ::testing::Test {
 protected:
  // Leaves the test body with a ring filled to the high mark, mode PASS and one pass already used.
  // The ASSERTs are fatal, and GoogleTest skips the body when one fails here.
  void SetUp() override {
    writer = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    reader = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    ASSERT_EQ(SykOpenIn(reader, nullptr), 1);
    TestEngine::link(writer, reader);
    Write(SYC_RING_HIGH_MARK);
    ASSERT_EQ(writer->mode, SycTaskMode::PASS);
    ASSERT_EQ(SykGo(te.get(), writer), SYK_GO_PASS);  // the first pass of the turn
    SykPass(writer);
  }
  void Write(int n) {
    for (int i = 0; i < n; ++i) {
      SycItem item = SycItemMake(SYC_NOTIF, i + 1);
      SycPut(writer, &item);
    }
  }
  void Read(int n) {
    for (int i = 0; i < n; ++i) SycGet(reader);
  }

  TestEngine te;
  SycTask* writer = nullptr;
  SycTask* reader = nullptr;
};

TEST_F(HeldWriter, ReadsAgainOnceItsReaderDrainedTheRing) {
  // Out of HIGH items, HIGH - LOW + 1 reads leave LOW - 1, the first level below the low mark, and
  // that lifts the hold.
  Read(SYC_RING_HIGH_MARK - SYC_RING_LOW_MARK + 1);
  EXPECT_EQ(SykGo(te.get(), writer), SYK_GO_ITEM);
  EXPECT_EQ(writer->mode, SycTaskMode::CONTINUE);
}

TEST_F(HeldWriter, HandsOverWhatItWroteSinceItsLastPass) {
  Read(SYC_RING_HIGH_MARK - SYC_RING_LOW_MARK);  // one short of the low mark
  // Exactly LOW items are left, which keeps the hold, and this write makes LOW + 1. The item is
  // new since the last pass, so the writer gets one more; SykPass then clears items_written and
  // the next verdict is the end.
  Write(1);
  EXPECT_EQ(SykGo(te.get(), writer), SYK_GO_PASS);
  SykPass(writer);
  EXPECT_EQ(SykGo(te.get(), writer), SYK_GO_END) << "a reader that takes nothing ends the turn";
  EXPECT_EQ(writer->mode, SycTaskMode::PASS);
}

TEST(SykGoTest, AModeProgramsPassIsNotLiftedByADrainedRing) {
  TestEngine te;
  SycTask* t = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
  // PASS is set by hand while nothing has been written to the output ring. A drained ring lifts
  // the hold of a writer stopped at the high mark, but must leave this mode alone.
  t->mode = SycTaskMode::PASS;
  SykGo(te.get(), t);
  t->passes = 1;
  EXPECT_EQ(SykGo(te.get(), t), SYK_GO_END);
  EXPECT_EQ(t->mode, SycTaskMode::PASS);
}

// A stopped channel ends every turn and the engine's exec at the next step,
// whatever the task is doing.
TEST(SykGoTest, AStoppedChannelEndsTheTurnAndTheExec) {
  TestEngine te;
  EngineBridge bridge{};
  CChannelHost host(&bridge, 0);
  te->host = &host;
  te->running = 1;
  SycTask* t = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
  EXPECT_EQ(SykGo(te.get(), t), SYK_GO_ITEM);
  bridge.stop = 1;
  EXPECT_EQ(SykGo(te.get(), t), SYK_GO_END);
  EXPECT_EQ(te->running, 0);
  // te is declared first and so destroyed last, after host and bridge; clearing the pointer keeps
  // it from outliving the host it points to.
  te->host = nullptr;
}

int downstream_result = 0;
int downstream_calls = 0;
int downstream_exec(SycTask* t) {
  ++downstream_calls;
  // The test gives b a go_count of 5; SykPass has to zero it before the call, so that the next
  // task opens a turn of its own.
  EXPECT_EQ(t->go_count, 0);
  return downstream_result;
}

TEST(SykPassTest, CallsTheNextTaskAndKeepsItsStatus) {
  TestEngine te;
  SycTask* a = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
  SycTask* b = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
  a->next_exec = downstream_exec;
  a->next_task = b;
  b->go_count = 5;
  a->items_written = 3;
  SykFlushed(a);
  downstream_result = 4;
  SykPass(a);
  EXPECT_EQ(downstream_calls, 1);
  EXPECT_EQ(a->status, 4u);
  EXPECT_EQ(a->passes, 1);
  EXPECT_EQ(a->items_written, 0);
  EXPECT_EQ(a->flushes, 0);
  // Status 0x10 blocks the downstream call, yet the pass is still counted, and SykEnd returns the
  // status unchanged.
  a->status = 0x10;
  SykPass(a);  // a stopped task no longer calls downstream
  EXPECT_EQ(downstream_calls, 1);
  EXPECT_EQ(a->passes, 2);
  EXPECT_EQ(SykEnd(a), 0x10);
}

int polls = 0;
// Re-enters SykGo from the poll that SykGo itself started. Without a guard the inner call would
// poll again; polls staying at 1 shows that it returned early.
void nesting_poll(SycProcess* engine) {
  ++polls;
  SykGo(engine, nullptr);  // timed work from inside timed work does nothing
}

TEST(SykGoTest, TimedWorkDoesNotNest) {
  TestEngine te;
  SycProcess* e = te.get();
  e->requests = static_cast<SycMastMsg(*)[SYC_REQUEST_BANK_SLOTS]>(std::calloc(2, sizeof(SycMastMsg) * 25));
  e->links.master_poll_client = nesting_poll;
  e->client_commands = 1;
  e->master_link = 1;
  e->tick_period = 200;
  polls = 0;
  EXPECT_EQ(SykGo(e, nullptr), 0);
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(e->scheduler_enabled, 1);
  EXPECT_EQ(SykGo(e, nullptr), 0);  // within the tick: no poll
  EXPECT_EQ(polls, 1);
  // The test allocated the banks, so it frees them and clears the pointer before te is destroyed,
  // or the engine would be left holding freed memory.
  std::free(e->requests);
  e->requests = nullptr;
}

}  // namespace
