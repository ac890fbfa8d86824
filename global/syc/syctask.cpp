// The engine's channels and tasks: building them from the channel
// description, opening every task, opening the streams of the pipeline,
// and walking the tasks in pipeline order.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "global/appl/task.h"
#include "global/syc/sycmain_internal.h"

namespace {

constexpr int kMaxOpenWords = 16;
constexpr int kMaxOptionWords = 15;
const char* const kSetNames[SYC_SET_COUNT] = {"IN_SET", "SYN_SET", "OUT_SET"};

int find_module(SycProcess* engine, uint32_t hash) {
  for (int i = 0; i < engine->module_count; ++i) {
    if (engine->versions[i].hash == hash) return i;
  }
  return -1;
}

// Opens a task's ring input unless it is open already (the first task of a
// set has it from the moment the set before it was built).
int open_ring_in(SycProcess* engine, SycTask* task) {
  if (task->in_state != -1 || SykOpenIn(task, nullptr)) return 1;
  SycMsg(engine, 5, "SykOpenIn() interne impossible, %s aborte.\n", engine->name);
  return 0;
}

SycTask* first_task(SycChannel* ch) { return ch->task_count > 0 ? ch->tasks[0] : nullptr; }
SycTask* last_task(SycChannel* ch) { return ch->task_count > 0 ? ch->tasks[ch->task_count - 1] : nullptr; }

// The argument vector of a channel's modules: the engine's name, the words
// of the option string (at most 15, up to a word starting with "#"), then
// the command-line arguments after the one that ended the process options.
// One block holds the pointers and the words; argv points into it.
char* build_open_words(SycProcess* engine, const char* options, int* argc_out, char*** argv_out) {
  const size_t text_size = (options ? std::strlen(options) : 0) + 1;
  const size_t name_size = std::strlen(engine->name) + 1;
  auto* block = static_cast<char*>(std::calloc(1, sizeof(char*) * (kMaxOpenWords + 1) + text_size + name_size));
  if (block == nullptr) return nullptr;
  auto** argv = reinterpret_cast<char**>(block);
  char* name = block + sizeof(char*) * (kMaxOpenWords + 1);
  std::memcpy(name, engine->name, name_size);
  char* text = name + name_size;
  int argc = 0;
  argv[argc++] = name;
  if (options != nullptr) {
    std::memcpy(text, options, text_size);
    bool extra = false;
    char* save = nullptr;
    for (char* word = strtok_r(text, " \t\n", &save); word != nullptr; word = strtok_r(nullptr, " \t\n", &save)) {
      if (word[0] == '#') break;
      if (argc > kMaxOptionWords) {
        extra = true;
        break;
      }
      argv[argc++] = word;
    }
    for (int k = 1; k < engine->module_argc; ++k) {
      if (argc >= kMaxOpenWords) {
        extra = true;
        break;
      }
      argv[argc++] = engine->module_argv[k];
    }
    if (extra) SycMsg(engine, 0, "to many command line option extra ignored\n");
  }
  argv[argc] = nullptr;
  *argc_out = argc;
  *argv_out = argv;
  return block;
}

}  // namespace

std::vector<SycTask*> syc_pipeline_tasks(SycProcess* engine, bool with_empty) {
  std::vector<SycTask*> tasks;
  for (int s = 0; s < SYC_SET_COUNT; ++s) {
    SycChannel* ch = engine->sets[s].channel;
    if (ch == nullptr) continue;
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
  if (ch == nullptr || position >= ch->task_count) return nullptr;
  return ch->tasks[position];
}

SycTask* syc_role_task(SycProcess* engine, int role) {
  if (engine->mstate == nullptr || role < 0 || role > 3) return nullptr;
  return syc_task_at(engine, engine->mstate->role_set[role], engine->mstate->role_pos[role]);
}

int syc_build_channels(SycProcess* engine, SycChannelDesc* desc) {
  const int null_row = engine->module_count - 1;
  engine->tick_period = 0;
  for (int s = SYC_SET_OUT; s >= SYC_SET_IN; --s) {
    const SycChannelRecord& rec = desc->channels[s];
    SycSet& set = engine->sets[s];
    set.period = desc->sets[s].period;
    if (set.period > 0) {
      engine->periodic_sets = 1;
      if (engine->tick_period == 0 || set.period < engine->tick_period) engine->tick_period = set.period;
    }
    auto* ch = static_cast<SycChannel*>(std::calloc(1, sizeof(SycChannel)));
    if (ch == nullptr) {
      SycMsg(engine, 5, "Impossible memory allocation for 1 channel, %s aborted.\n", engine->name);
      return 0;
    }
    set.channel = ch;
    if (s != SYC_SET_SYN) {
      const char* line = SycChannelDescLineName(engine, &rec);
      ch->line_name = line != nullptr ? strdup(line) : nullptr;
    }
    std::memcpy(ch->voices, rec.voices, sizeof ch->voices);
    const int count = std::min(rec.task_count, SYC_MAX_CHANNEL_TASKS);
    ch->task_count = count;
    SycTask* following = nullptr;
    for (int pos = count - 1; pos >= 0; --pos) {
      auto* task = static_cast<SycTask*>(std::calloc(1, sizeof(SycTask)));
      if (task == nullptr) {
        SycMsg(engine, 5, "Impossible memory allocation for 1 task, %s aborted.\n", engine->name);
        return 0;
      }
      ch->tasks[pos] = task;
      task->engine = engine;
      task->in_state = -1;
      task->out_state = -1;
      task->out_fd = -1;
      const int row = find_module(engine, static_cast<uint32_t>(rec.tasks[pos]));
      if (row < 0) {
        SycMsg(engine, 5, "Module non supporte defini dans un canal du %s, %s aborte.\n", kSetNames[s], engine->name);
        return 0;
      }
      if (row == null_row) {
        if (count > 1) {
          SycMsg(engine, 5, "Module \"null\" accompagne de module effectifs dans son canal, %s aborte.\n",
                 engine->name);
          return 0;
        }
        if (s == SYC_SET_SYN) {
          SycMsg(engine, 5, "Module \"null\" dans un canal du SYN_SET, %s aborte.\n", engine->name);
          return 0;
        }
        ch->task_count = 0;  // the task carries the external line's method
      }
      task->module = &engine->modules[row];
      task->module_text = engine->versions[row].name;
      task->set = s;
      task->channel = 0;
      task->position = pos;
      task->go_limit = -1;
      task->pass_limit = -1;
      task->master = engine->mstate;
      task->in_method = (s == SYC_SET_IN && pos == 0) ? rec.method : SYC_ITF_BUFT;
      if (pos > 0 && !open_ring_in(engine, task)) return 0;
      if (following == nullptr) {
        if (s == SYC_SET_OUT) {
          task->out_method = rec.method;
        } else {
          // The first task of the next set; its ring is opened with the pipeline.
          task->out_method = SYC_ITF_BUFT;
        }
      } else {
        task->out_method = SYC_ITF_BUFT;
        task->out_stream = following->in_stream;
        task->out_state = following->in_state == -1 ? -1 : 0;
        task->next_exec = following->module->exec;
        task->next_task = following;
      }
      following = task;
    }
    // The channel's last task writes into the next set's first task from
    // the start, so that items its module writes at open are not lost.
    if (s != SYC_SET_OUT && ch->task_count > 0) {
      SycChannel* next = engine->sets[s + 1].channel;
      if (next->task_count > 0) {
        SycTask* reader = next->tasks[0];
        if (!open_ring_in(engine, reader)) return 0;
        SycTask* writer = ch->tasks[ch->task_count - 1];
        writer->out_stream = reader->in_stream;
        writer->out_state = 0;
      }
    }
  }
  return 1;
}

int syc_open_tasks(SycProcess* engine, SycChannelDesc* desc, std::vector<SycTask*>* opened) {
  SycMsg(engine, 0, "TASK INITIALISATION \n\n");
  for (int s = SYC_SET_IN; s <= SYC_SET_OUT; ++s) {
    SycChannel* ch = engine->sets[s].channel;
    int argc = 0;
    char** argv = nullptr;
    std::free(engine->open_words[s]);
    engine->open_words[s] = build_open_words(engine, SycChannelDescOptions(engine, &desc->channels[s]), &argc, &argv);
    if (engine->open_words[s] == nullptr) {
      SycMsg(engine, 5, "%s aborted, calloc() impossible.\n", engine->name);
      return 0;
    }
    for (int pos = 0; pos < ch->task_count; ++pos) {
      SycTask* task = ch->tasks[pos];
      if (task->module->open == nullptr) continue;
      if (engine->debug > 2) {
        SYC_TASK_WHERE(task);
        SycMsg(engine, 1, "TASK INITIALISATION\n");
      }
      if (!task->module->open(task, ch->voices, argc, argv, engine)) {
        SYC_TASK_WHERE(task);
        SycMsg(engine, 5, "%s aborted.\n", engine->name);
        return 0;
      }
      opened->push_back(task);
    }
  }
  return 1;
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
  task->go_limit = period >= 0 ? 10 : -1;
  task->pass_limit = task->go_limit;
}

// The last task of one set writes into the first task's ring of the next,
// and runs it when the next set is scheduled "pass" (period: the next
// set's).
void join(SycTask* writer, SycTask* reader, int period) {
  writer->out_method = SYC_ITF_BUFT;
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
  for (SycTask* t : syc_pipeline_tasks(engine, true)) {
    t->go_limit = -1;
    t->pass_limit = -1;
  }
  const char* in_name = line_name(opt->in_line, in);
  const char* out_name = line_name(opt->out_line, out);

  SycTask* syn_first = first_task(syn);
  if (in->task_count == 0) {
    syn_first->in_method = in->tasks[0]->in_method;
    if (!open_in(engine, syn_first, in_name)) return 0;
    in->tasks[0]->go_limit = 0;
    in->tasks[0]->pass_limit = 0;
  } else {
    if (!open_in(engine, first_task(in), in_name)) return 0;
    if (!open_ring_in(engine, syn_first)) return 0;
    set_limits(first_task(in), engine->sets[SYC_SET_IN].period);
    join(last_task(in), syn_first, engine->sets[SYC_SET_SYN].period);
  }
  set_limits(syn_first, engine->sets[SYC_SET_SYN].period);

  SycTask* syn_last = last_task(syn);
  if (out->task_count == 0) {
    syn_last->out_method = out->tasks[0]->out_method;
    syn_last->out_stream = nullptr;
    syn_last->out_state = -1;
    if (!open_out(engine, syn_last, out_name)) return 0;
  } else {
    if (!open_out(engine, last_task(out), out_name)) return 0;
    if (!open_ring_in(engine, first_task(out))) return 0;
    set_limits(first_task(out), engine->sets[SYC_SET_OUT].period);
    join(syn_last, first_task(out), engine->sets[SYC_SET_OUT].period);
  }

  SycMasterState* ms = engine->mstate;
  ms->paused = 0;
  ms->pause_id = 0;
  for (int r = 0; r < 4; ++r) {
    ms->role_set[r] = -1;
    ms->role_pos[r] = -1;
  }
  int last_active = -1;
  for (int s = 0; s < SYC_SET_COUNT; ++s) {
    SycSet& set = engine->sets[s];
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
    engine->sets[s].channel = nullptr;
  }
}
