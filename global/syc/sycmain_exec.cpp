// Exec of an engine instance: the exec loop over the standard sets, the
// periodic sets, and what happens when a chain's first task ends its flow.
#include <cstring>

#include "global/syc/sychost.h"
#include "global/syc/sycmain_internal.h"

namespace {

// While the engine is paused nothing runs but the controller's polls: the
// loop sleeps on the client's commands instead of spinning, at most this
// long between two looks at the clock.
constexpr int kPausedWaitMs = 20;

bool engine_paused(const SycProcess* engine) { return engine->mstate != nullptr && engine->mstate->paused; }

bool any_channel_active(SycProcess* engine) {
  for (SycSet& set : engine->sets) {
    if (set.channel != nullptr && set.channel->activity > 0) return true;
  }
  return false;
}

// The end of a chain's turn with the status r (not 0).
void handle_flow_end(SycProcess* engine, SycSet& set, SycTask* first, int r) {
  const unsigned code = static_cast<unsigned>(r);
  if (engine->debug > 1) {
    SYC_MAIN_WHERE(first);
    SycMsg(engine, 1, "<<< x%x= x%x+(x%x*x%x)\n", code, code % 16, code / 16, 16u);
  }
  const bool fault = (code & SYC_ST_STOP_MASK) != 0;
  if (set.channel->activity > 1 || fault) {
    if (!(r == SYC_FIN_MODE && syc_role_task(engine, 1) == nullptr) && engine->links.master_route != nullptr) {
      // The controller learns how the flow ended (an end of mode, 1, ends
      // the controller's current mode).
      SycMastMsg msg;
      std::memset(&msg, 0, sizeof msg);
      msg.length = SYC_MAST_HEADER;
      msg.path = 2;
      msg.reply_to = 0;
      msg.task_set = static_cast<int16_t>(first->set);
      msg.task_pos = static_cast<int16_t>(first->position);
      msg.result = static_cast<int16_t>(r);
      msg.msg_class = SYC_MSG_RAK;
      msg.type = SYC_MSG_MODE;
      msg.code = static_cast<int16_t>(r);
      engine->links.master_route(engine, &msg);
    }
    if (r != SYC_FIN_MODE) syc_stop_channels(engine);
    if (fault) {
      SYC_MAIN_WHERE(first);
      SycMsg(engine, 4, "Perte de flux sur erreur x%x= x%x+(x%x*x%x)\n", code, code % 16, code / 16, 16u);
    }
  }
  if (set.channel->activity > 0) set.channel->activity = -set.channel->activity;
}

// Runs one turn of a set's first task; true when it counted as work.
bool run_set(SycProcess* engine, SycSet& set) {
  SycTask* first = set.channel->tasks[0];
  first->go_count = 0;
  if (engine->debug > 0) {
    SYC_MAIN_WHERE(first);
    SycMsg(engine, 1, ">>>\n");
  }
  const int r = first->module->exec ? first->module->exec(first) : 0;
  if (r == 0) return first->input_idle == 0;
  handle_flow_end(engine, set, first, r);
  return true;
}

}  // namespace

void syc_stop_channels(SycProcess* engine) {
  for (SycSet& set : engine->sets) {
    if (set.channel != nullptr && set.channel->activity > 0) set.channel->activity = -set.channel->activity;
  }
}

void syc_resume_channels(SycProcess* engine) {
  for (SycSet& set : engine->sets) {
    if (set.channel != nullptr && set.channel->activity < 0) set.channel->activity = -set.channel->activity;
  }
}

void syc_run_periodic_sets(SycProcess* engine) {
  for (SycSet& set : engine->sets) {
    if (set.period <= 0 || set.channel == nullptr || set.channel->activity <= 0) continue;
    if (engine_paused(engine)) continue;
    if (syc_time_cmp(set.channel->next_run, engine->clock) <= 0) {  // its time has come
      set.channel->next_run = syc_time_add_ms(engine->clock, set.period);
      run_set(engine, set);
    }
  }
}

void syc_exec_loop(SycProcess* engine) {
  while (engine->running) {
    if (BridgeStopRequested(engine)) {
      // The channel was stopped while nothing ran (a paused engine asks
      // no scheduler step).
      engine->running = 0;
      break;
    }
    bool work = false;
    if (!engine_paused(engine)) {
      for (int k = 1; k <= SYC_SET_COUNT; ++k) {
        const int s = (engine->last_set + k) % SYC_SET_COUNT;
        SycSet& set = engine->sets[s];
        if (set.period == SYC_PERIOD_STANDARD && set.channel != nullptr && set.channel->activity > 0) {
          engine->last_set = s;
          work = run_set(engine, set);
          break;
        }
      }
    }
    if (!work) {
      engine->requests_processed = 0;
      if (engine->master_link || engine->periodic_sets || engine->master_poll_due) SykGo(engine, nullptr);
      // With no controller to answer the end of the flows, the engine ends
      // its exec once no channel is left to run.
      if (engine->links.master_route == nullptr && !any_channel_active(engine)) {
        engine->running = 0;
      } else if (engine_paused(engine)) {
        // A command of the client (the resume among them) is polled at once.
        if (BridgeWaitCommand(engine, kPausedWaitMs) > 0 && engine->master_link) engine->master_poll_due = 1;
      }
    }
  }
}
