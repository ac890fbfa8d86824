// Turn control: the scheduler step SykGo that a module asks before each
// item, and the calls that end or hand over a turn.
#include "global/syc/sychost.h"
#include "global/syc/sycmain_internal.h"

namespace {

const char* verdict_name(int verdict) {
  switch (verdict) {
    case SYK_GO_ITEM: return "STANDARD";
    case SYK_GO_PASS: return "PASS";
    default: return "PAUSE";
  }
}

bool limit_reached(int limit, int count) { return limit >= 0 && count >= limit; }

// The verdict of the task's sub-mode (sub-mode 2 hands over once).
int sub_mode_verdict(SycTask* task) {
  if (task->sub_mode == SycTaskMode::PASS) {
    task->starvations = 1;
    task->no_limit = 0;
    return SYK_GO_PASS;
  }
  return task->sub_mode;
}

int standard_verdict(SycTask* task) {
  if (!task->no_limit) {
    const bool written = task->items_written > 0;
    const bool starved = task->starvations > 0;
    const bool fin = task->fins > 0;
    const bool flushed = task->flushes > 0;
    const bool go_limit = limit_reached(task->go_limit, task->go_count);
    const bool pass_limit = limit_reached(task->pass_limit, task->passes);
    if (fin && task->passes > 0) return SYK_GO_END;
    // A starved task reads nothing more this turn: once it has handed
    // control downstream and written nothing since, its turn is over
    // (handing over again would loop). What it wrote after its last pass
    // (a block it finished once its input ran dry) is handed over first,
    // or it would wait in the ring with nothing left to pass it on.
    if (starved && task->passes > 0 && !written) return SYK_GO_END;
    if (flushed && !written && !starved) return SYK_GO_END;
    if (pass_limit && !written && !starved && !fin) return SYK_GO_END;
    if (go_limit && !written) {
      if (starved) return SYK_GO_PASS;
      if (!fin) return SYK_GO_END;
    }
    if (starved || fin || flushed || go_limit || pass_limit) return SYK_GO_PASS;
  }
  return sub_mode_verdict(task);
}

int continue_verdict(SycTask* task) {
  auto by_sub_mode = [task]() {
    if (task->sub_mode == SycTaskMode::PASS) {
      task->starvations = 1;
      task->mode = SycTaskMode::STANDARD;
      task->no_limit = 0;
      return static_cast<int>(SYK_GO_PASS);
    }
    return static_cast<int>(task->sub_mode);
  };
  if (task->no_limit && task->sub_mode != SycTaskMode::PAUSE) return by_sub_mode();
  if (task->flushes > 0 || task->starvations > 0 || task->fins > 0 || limit_reached(task->go_limit, task->go_count) ||
      limit_reached(task->pass_limit, task->passes) || task->sub_mode == SycTaskMode::PAUSE) {
    task->mode = SycTaskMode::STANDARD;
    return SYK_GO_PASS;
  }
  return by_sub_mode();
}

// True when a task held by its full output ring may read again: its reader
// has drained the ring below the low mark. The controller's answer to the
// reader's drain report would say the same, but it comes only if the
// reader was watched when it drained; a reader that drained the ring
// before that would leave the task held for ever, with its input unread
// and nothing left to wake the engine.
bool output_drained(const SycTask* task) {
  if (task->out_method != SYC_ITF_BUFT || task->out_stream == nullptr) return true;
  return syc_ring_fill(static_cast<const SycRing*>(task->out_stream)) < SYC_RING_LOW_MARK;
}

// The verdict of mode PASS: one pass a turn, then the end of the turn.
// A task held by its full output hands over whatever it wrote since its
// last pass, goes on reading once a pass drained the ring, and ends its
// turn only when its reader could not drain it (the reader is held
// further down).
int pass_verdict(SycTask* task) {
  if (task->passes == 0) return SYK_GO_PASS;
  if (!task->flow_held) return SYK_GO_END;
  if (output_drained(task)) {
    task->flow_held = 0;
    task->mode = SycTaskMode::CONTINUE;
    return continue_verdict(task);
  }
  return task->items_written > 0 ? SYK_GO_PASS : SYK_GO_END;
}

// Master polling and periodic sets, at most one level deep.
void timed_work(SycProcess* engine) {
  if (!engine->scheduler_enabled) return;
  engine->scheduler_enabled = 0;
  if (engine->master_link || engine->master_poll_due || engine->periodic_sets) {
    SycClockRead(engine);
    // A tick is due once the clock reaches the next tick time, or when the
    // clock went back by more than a period.
    const long ahead = syc_time_diff_ms(engine->next_tick, engine->clock);
    if (ahead >= 0 || -ahead > engine->tick_period) {
      engine->next_tick = syc_time_add_ms(engine->clock, engine->tick_period);
      if (engine->master_link) engine->master_poll_due = 1;
      if (engine->periodic_sets) engine->periodic_due = 1;
    }
    while (engine->master_poll_due) {
      engine->master_poll_due = 0;
      if (engine->client_commands && engine->links.master_poll_client != nullptr) {
        engine->links.master_poll_client(engine);
      }
      SycProcessRequests(engine);
    }
    if (engine->periodic_due) {
      engine->periodic_due = 0;
      syc_run_periodic_sets(engine);
    }
  }
  engine->scheduler_enabled = 1;
}

}  // namespace

int SykGo(SycProcess* engine, SycTask* task) {
  if (BridgeStopRequested(engine)) {
    // The channel was stopped: nobody takes the output any more, whatever
    // the modules still hold. Every turn ends and so does the exec loop.
    engine->running = 0;
    return task == nullptr ? SYK_GO_ITEM : SYK_GO_END;
  }
  BridgeServiceAudio(engine, 1);
  timed_work(engine);
  if (task == nullptr) return SYK_GO_ITEM;

  const bool first_call = task->go_count == 0;
  if (first_call) {
    task->items_read = 0;
    task->passes = 0;
    task->flushes = 0;
    task->starvations = 0;
    task->fins = 0;
    task->input_idle = 0;
    task->no_limit = task->go_limit == -1 && task->pass_limit == -1;
  }
  const bool traced = task != engine->traced_go && (first_call ? engine->debug > 2 : engine->debug > 3);

  if (task->mode != SycTaskMode::PASS) task->flow_held = 0;  // the controller moved it on
  int verdict;
  const bool paused = task->master != nullptr && task->master->paused;
  if (task->status != 0 || paused) {
    verdict = SYK_GO_END;
  } else {
    switch (task->mode) {
      case SycTaskMode::STANDARD: verdict = standard_verdict(task); break;
      case SycTaskMode::CONTINUE: verdict = continue_verdict(task); break;
      case SycTaskMode::PASS: verdict = pass_verdict(task); break;
      default: verdict = SYK_GO_END; break;
    }
  }
  if (traced) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 1, "%s\n", verdict_name(verdict));
    engine->traced_go = task;
  }
  ++task->go_count;
  return verdict;
}

void SykStarved(SycTask* task) {
  ++task->starvations;
  task->no_limit = 0;
}

void SykFlushed(SycTask* task) {
  ++task->flushes;
  task->no_limit = 0;
}

void SykPass(SycTask* task) {
  SycTask* next = task->next_task;
  if (!syc_stopped(task) && task->next_exec != nullptr && next != nullptr) {
    SycProcess* engine = task->engine;
    if (engine->debug > 2) {
      SYC_BIB_WHERE(task);
      SycMsg(engine, 1, "-> %10s:%s[%d][%d]\n", next->module_text, syc_set_name(next->set), next->channel,
             next->position);
    }
    next->go_count = 0;
    task->status |= static_cast<uint32_t>(task->next_exec(next));
  }
  ++task->passes;
  task->items_written = 0;
  task->flushes = 0;
}

int SykEnd(SycTask* task) {
  SycProcess* engine = task->engine;
  if (engine->debug > 2 && engine->traced_end != task) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 1, "<- x%x\n", task->status);
  }
  engine->traced_end = task;
  return static_cast<int>(task->status);
}

void SykClear(SycTask* task) {
  task->items_written = 0;
  task->flushes = 0;
}

void SykWakePeriodic(SycProcess* engine) { engine->periodic_due = 1; }
