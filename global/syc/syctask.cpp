// The engine's channels and tasks: opening the streams of the pipeline,
// walking the tasks in pipeline order, and freeing them. Building them from
// the channel description is the engine entry's (global/appl/sycentry.cpp).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "global/syc/sycmain_internal.h"

namespace {

// Connects the tasks of the IN, SYN and OUT sets into one pipeline, finds tasks by position or
// role, and frees them. syc_open_pipeline needs the three channels, the options and the master
// state in place, and at least one SYN task. An IN or OUT set without running tasks must still
// hold a task in slot 0, whose transfer method the neighbouring SYN task takes over.
// syc_free_channels clears the channel pointers, which the lookups then treat as empty sets.
SycTask* first_task(SycChannel* ch) { return ch->task_count > 0 ? ch->tasks[0] : nullptr; }
SycTask* last_task(SycChannel* ch) { return ch->task_count > 0 ? ch->tasks[ch->task_count - 1] : nullptr; }

}  // namespace

int syc_open_ring_in(SycProcess* engine, SycTask* task) {
  // An in_state other than -1 means the input is already open and counts as success, so a ring is
  // not opened twice.
  if (task->in_state != -1 || SykOpenIn(task, nullptr)) return 1;
  SycMsg(engine, 5, "SykOpenIn() interne impossible, %s aborte.\n", engine->name);
  return 0;
}

std::vector<SycTask*> syc_pipeline_tasks(SycProcess* engine, bool with_empty) {
  std::vector<SycTask*> tasks;
  for (int s = 0; s < SYC_SET_COUNT; ++s) {
    SycChannel* ch = engine->sets[s].channel;
    if (ch == nullptr) continue;
    // A set with task_count 0 may still hold a task in slot 0. It is listed only when with_empty
    // is true, so n is then 1 and otherwise 0.
    const int n = ch->task_count > 0 ? ch->task_count : (with_empty && ch->tasks[0] ? 1 : 0);
    for (int i = 0; i < n; ++i) {
      if (ch->tasks[i] != nullptr) tasks.push_back(ch->tasks[i]);
    }
  }
  return tasks;
}

SycTask* syc_task_at(SycProcess* engine, int set, int position) {
  if (set < 0 || set >= SYC_SET_COUNT || position < 0) return nullptr;
  SycChannel* ch = engine->sets[set].channel;
  // Checking against task_count also hides the slot 0 task of an empty set: with a count of 0,
  // position 0 gives null.
  if (ch == nullptr || position >= ch->task_count) return nullptr;
  return ch->tasks[position];
}

SycTask* syc_role_task(SycProcess* engine, int role) {
  if (engine->mstate == nullptr || role < 0 || role > 3) return nullptr;
  // A role nobody holds has set and position -1, which syc_task_at turns into null.
  return syc_task_at(engine, engine->mstate->role_set[role], engine->mstate->role_pos[role]);
}

namespace {

const char* line_name(const char* option, SycChannel* ch) { return option != nullptr ? option : ch->line_name; }

int open_in(SycProcess* engine, SycTask* task, const char* name) {
  if (SykOpenIn(task, name)) return 1;
  SycMsg(engine, 5, "SykOpenIn() de %s impossible, %s aborte.\n", name ? name : "", engine->name);
  return 0;
}

int open_out(SycProcess* engine, SycTask* task, const char* name) {
  if (SykOpenOut(task, name)) return 1;
  SycMsg(engine, 5, "SykOpenOut() de %s impossible, %s aborte.\n", name ? name : "", engine->name);
  return 0;
}

void set_limits(SycTask* task, int period) {
  // A period of 0 or more gives both limits 10, a negative one gives -1.
  task->go_limit = period >= 0 ? 10 : -1;
  task->pass_limit = task->go_limit;
}

// The last task of one set writes into the first task's ring of the next,
// and runs it when the next set is scheduled "pass" (period: the next
// set's).
void join(SycTask* writer, SycTask* reader, int period) {
  writer->out_method = SYC_ITF_BUFT;
  // The stream pointer is copied here, so the reader's ring must already be open when the two are
  // joined.
  writer->out_stream = reader->in_stream;
  writer->out_state = 0;
  if (period == SYC_PERIOD_PASS) {
    writer->next_exec = reader->module->exec;
    writer->next_task = reader;
  }
}

}  // namespace

int syc_open_pipeline(SycProcess* engine) {
  SycProcessOptions* opt = engine->options;
  SycChannel* in = engine->sets[SYC_SET_IN].channel;
  SycChannel* syn = engine->sets[SYC_SET_SYN].channel;
  SycChannel* out = engine->sets[SYC_SET_OUT].channel;
  // Slot 0 tasks of empty sets are included. Only the first task of a set gets other limits below;
  // the later ones keep -1.
  for (SycTask* t : syc_pipeline_tasks(engine, true)) {
    t->go_limit = -1;
    t->pass_limit = -1;
  }
  const char* in_name = line_name(opt->in_line, in);
  const char* out_name = line_name(opt->out_line, out);

  SycTask* syn_first = first_task(syn);
  if (in->task_count == 0) {
    // With no IN tasks, the first SYN task reads the line itself. It needs the method of the slot
    // 0 task before the open, and that task, which does not run, gets limits of 0.
    syn_first->in_method = in->tasks[0]->in_method;
    if (!open_in(engine, syn_first, in_name)) return 0;
    in->tasks[0]->go_limit = 0;
    in->tasks[0]->pass_limit = 0;
  } else {
    if (!open_in(engine, first_task(in), in_name)) return 0;
    // The ring must exist before join copies its stream into the last IN task.
    if (!syc_open_ring_in(engine, syn_first)) return 0;
    set_limits(first_task(in), engine->sets[SYC_SET_IN].period);
    join(last_task(in), syn_first, engine->sets[SYC_SET_SYN].period);
  }
  set_limits(syn_first, engine->sets[SYC_SET_SYN].period);

  SycTask* syn_last = last_task(syn);
  if (out->task_count == 0) {
    // With no OUT tasks, the last SYN task writes the line itself, so its output is reset to
    // unopened with the method of the OUT slot 0 task before SykOpenOut.
    syn_last->out_method = out->tasks[0]->out_method;
    syn_last->out_stream = nullptr;
    syn_last->out_state = -1;
    if (!open_out(engine, syn_last, out_name)) return 0;
  } else {
    if (!open_out(engine, last_task(out), out_name)) return 0;
    // As on the input side, the ring of the first OUT task is opened before join hands it to the
    // last SYN task.
    if (!syc_open_ring_in(engine, first_task(out))) return 0;
    set_limits(first_task(out), engine->sets[SYC_SET_OUT].period);
    join(syn_last, first_task(out), engine->sets[SYC_SET_OUT].period);
  }

  SycMasterState* ms = engine->mstate;
  ms->paused = 0;
  ms->pause_id = 0;
  // Roles are emptied first, so one that no task claims below stays at -1 and syc_role_task
  // returns null for it.
  for (int r = 0; r < 4; ++r) {
    ms->role_set[r] = -1;
    ms->role_pos[r] = -1;
  }
  int last_active = -1;
  for (int s = 0; s < SYC_SET_COUNT; ++s) {
    SycSet& set = engine->sets[s];
    // A set is active when it has tasks and its period is neither 0 nor "pass". The last active
    // set is then raised to 2: if IN and OUT are active and SYN is on "pass", the values are 1, 0,
    // 2.
    set.channel->activity = (set.period != 0 && set.period != SYC_PERIOD_PASS && set.channel->task_count > 0) ? 1 : 0;
    if (set.channel->activity) last_active = s;
  }
  if (last_active >= 0) engine->sets[last_active].channel->activity = 2;
  for (SycTask* t : syc_pipeline_tasks(engine, true)) {
    t->master = ms;
    t->sub_mode = SycTaskMode::STANDARD;
    t->mode = SycTaskMode::CONTINUE;
    t->watch_input = 0;
    for (int r = 0; r < 4; ++r) {
      // roles is a bit mask, so a value of 5 claims roles 0 and 2. When two tasks claim the same
      // role, the later one in pipeline order keeps it.
      if (t->roles & (1 << r)) {
        ms->role_set[r] = t->set;
        ms->role_pos[r] = t->position;
      }
    }
  }
  return 1;
}

void syc_free_channels(SycProcess* engine) {
  for (int s = SYC_SET_IN; s <= SYC_SET_OUT; ++s) {
    SycChannel* ch = engine->sets[s].channel;
    if (ch == nullptr) continue;
    // Every slot is visited, not just the first task_count, because an empty set can still own a
    // task in slot 0.
    for (int pos = 0; pos < SYC_MAX_CHANNEL_TASKS; ++pos) {
      SycTask* task = ch->tasks[pos];
      if (task == nullptr) continue;
      SykCloseIn(task);
      // A ring output belongs to the downstream task's input.
      if (task->out_method != SYC_ITF_BUFT) SykCloseOut(task);
      std::free(task->data);  // own data a module left behind
      std::free(task);
      ch->tasks[pos] = nullptr;
    }
    std::free(ch->line_name);
    std::free(ch);
    // Clearing the pointer makes a second call skip this set.
    engine->sets[s].channel = nullptr;
  }
}
