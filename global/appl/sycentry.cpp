// The engine entry (see sycentry.h): an engine instance built from its
// command line and its description files (resources, voices, channels), its
// modules initialised and its tasks opened; run; closed in reverse order.
// The messages keep the origin the framework names them by
// ("global/syc/sycmain", "global/syc/syctask").
#include "global/appl/sycentry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "global/appl/resource.h"
#include "global/appl/sycmaster.h"
#include "global/appl/task.h"
#include "global/appl/vox.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycmain_internal.h"

namespace {

constexpr int kDelayAllowanceMs = 4000;
constexpr int kMaxOpenWords = 16;
constexpr int kMaxOptionWords = 15;
const char* const kSetNames[SYC_SET_COUNT] = {"IN_SET", "SYN_SET", "OUT_SET"};

const SycEngineLinks kControllerLinks = {
    master_connect,      // master_connect
    master_route,        // master_route
    master_poll_client,  // master_poll_client
    master_release,      // master_release
};

int find_module(SycProcess* engine, uint32_t hash) {
  for (int i = 0; i < engine->module_count; ++i) {
    if (engine->versions[i].hash == hash) return i;
  }
  return -1;
}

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

int build_channels(SycProcess* engine, SycChannelDesc* desc) {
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
      if (pos > 0 && !syc_open_ring_in(engine, task)) return 0;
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
        if (!syc_open_ring_in(engine, reader)) return 0;
        SycTask* writer = ch->tasks[ch->task_count - 1];
        writer->out_stream = reader->in_stream;
        writer->out_state = 0;
      }
    }
  }
  return 1;
}

int open_tasks(SycProcess* engine, SycChannelDesc* desc, std::vector<SycTask*>* opened) {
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

// The message stream of -e: "-" standard output, "null" or "" none, any
// other name a file (standard error when it cannot be opened).
void open_message_stream(SycProcess* engine) {
  const char* name = engine->error_file;
  if (name == nullptr) return;
  if (std::strcmp(name, "-") == 0) {
    engine->msg = stdout;
  } else if (name[0] == '\0' || std::strcmp(name, "null") == 0) {
    engine->msg = nullptr;
  } else if (FILE* f = std::fopen(name, "w")) {
    engine->msg = f;
    engine->msg_owned = 1;
  } else {
    SycMsg(engine, 0, "sortie d'erreur sur stderr, impossible d'ouvrir %s\n", name);
  }
}

// Global init of every module that has one, in registry order; the number
// of rows done, or -1 after a refusal with *done rows initialised.
int init_modules(SycProcess* engine, SycChannelDesc* desc, int* done) {
  SycMsg(engine, 0, "MODULES INITIALISATION \n\n");
  for (int i = 0; i < engine->module_count; ++i) {
    *done = i;
    SycModuleDesc& m = engine->modules[i];
    if (m.init_gbl == nullptr) continue;
    if (engine->debug > 0) {
      SycMsg(engine, 1, "               %10s:          INITIALISATION DE MODULE\n", engine->versions[i].name);
    }
    int32_t* declaration = SycChannelDescDeclaration(desc, engine->versions[i].hash);
    if (!m.init_gbl(declaration, engine->module_argc, engine->module_argv, engine)) {
      SycMsg(engine, 5, "%s aborted.\n", engine->name);
      return -1;
    }
  }
  *done = engine->module_count;
  return engine->module_count;
}

void close_modules(SycProcess* engine, int rows) {
  for (int i = rows - 1; i >= 0; --i) {
    if (engine->modules[i].close_gbl != nullptr) engine->modules[i].close_gbl();
  }
}

// Undoes a failed init: the tasks that were opened are closed, the modules
// initialised are closed in reverse order, and everything init created is
// released.
int unwind(SycProcess* engine, int initialised_rows, const std::vector<SycTask*>& opened) {
  for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
    if ((*it)->module->close != nullptr) (*it)->module->close(*it);
  }
  close_modules(engine, initialised_rows);
  syc_free_channels(engine);
  if (engine->versions != nullptr) SycModuleVersionsFree(engine);
  SycStaticDataReleaseExec(engine);  // releases the initialisation statics first when still there
  syc_free_engine(engine);
  return 1;
}

// Every task's modes as init leaves them, and no item written yet.
void start_task_modes(SycProcess* engine) {
  for (SycTask* t : syc_pipeline_tasks(engine, true)) {
    t->items_written = 0;
    t->sub_mode = SycTaskMode::STANDARD;
    t->mode = SycTaskMode::CONTINUE;
  }
}

// reusable: the channel description, the options and the initialisation
// statics stay for SycReopenTasks.
int init(int argc, char** argv, SycProcess** out, SycHost* host, const SycModuleDesc* registry, int rows,
         const SycEngineLinks* links, bool reusable) {
  *out = nullptr;
  SycProcess* engine = syc_new_engine();
  if (engine == nullptr) return 1;  // nothing to report to: no message stream yet
  engine->msg = stderr;
  engine->name = strdup(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  engine->host = host;
  engine->delay_allowance = kDelayAllowanceMs;
  if (links != nullptr) engine->links = *links;
  for (int k = 0; k < 2; ++k) {
    engine->master_fd[k] = -1;
    engine->extra_fd[k] = -1;
  }
  engine->modules = static_cast<SycModuleDesc*>(std::calloc(static_cast<size_t>(rows), sizeof(SycModuleDesc)));
  engine->mstate = static_cast<SycMasterState*>(std::calloc(1, sizeof(SycMasterState)));
  engine->requests = static_cast<SycMastMsg(*)[SYC_REQUEST_BANK_SLOTS]>(
      std::calloc(2, sizeof(SycMastMsg) * SYC_REQUEST_BANK_SLOTS));
  if (engine->name == nullptr || engine->modules == nullptr || engine->mstate == nullptr ||
      engine->requests == nullptr) {
    SycMsg(engine, 5, "%s aborted, calloc() impossible.\n", argv[0]);
    return unwind(engine, 0, {});
  }
  if (rows > MAX_SYC_MODULE) {
    SycMsg(engine, 5, "%s aborted, too much module %d (max MAX_SYC_MODULE = %d).\n", argv[0], rows, MAX_SYC_MODULE);
    return unwind(engine, 0, {});
  }
  std::memcpy(engine->modules, registry, sizeof(SycModuleDesc) * static_cast<size_t>(rows));
  engine->module_count = rows;

  engine->options = static_cast<SycProcessOptions*>(std::calloc(1, sizeof(SycProcessOptions)));
  if (engine->options == nullptr) {
    SycMsg(engine, 5, "%s aborted, malloc() impossible.\n", argv[0]);
    return unwind(engine, 0, {});
  }
  const int ended = syc_parse_options(engine, argc, argv, engine->options);
  if (ended < 0) {
    SycMsg(engine, 5, "Incorrect process options, %s aborted.\n", argv[0]);
    return unwind(engine, 0, {});
  }
  engine->module_argc = argc - ended;
  engine->module_argv = argv + ended;

  open_message_stream(engine);
  SycProcessOptions* opt = engine->options;
  const char* process_name = opt->process_name ? opt->process_name : opt->desc_name;
  if (process_name != nullptr) {
    char* name = strdup(process_name);
    if (name == nullptr) {
      SycMsg(engine, 5, "%s aborted, second malloc() impossible.\n", argv[0]);
      return unwind(engine, 0, {});
    }
    std::free(engine->name);
    engine->name = name;
  }
  const char* desc_name = opt->desc_name ? opt->desc_name : opt->process_name;

  if (!SycStaticDataInit(engine, opt->use_data, opt->build_data, opt->numbers[0], opt->numbers[1])) {
    SycMsg(engine, 5, "%s aborted, impossible acces to static datas.\n", engine->name);
    return unwind(engine, 0, {});
  }
  engine->building = SycStaticDataBuilding(engine);
  if (!rsrc_init(engine, opt->rsrc_file)) {
    SycMsg(engine, 5, "incorrect ressource description, %s aborted.\n", engine->name);
    return unwind(engine, 0, {});
  }
  if (!vox_load(engine, opt->voice_file)) {
    SycMsg(engine, 5, "Incorrect voice description, %s aborted.\n", engine->name);
    return unwind(engine, 0, {});
  }
  SycChannelDesc* desc = SycChannelDescRead(engine, desc_name, opt->channel_file);
  if (desc == nullptr) {
    SycMsg(engine, 5, "Incorrect channel description, %s aborted.\n", engine->name);
    return unwind(engine, 0, {});
  }
  if (opt->version_list) syc_version_listing(engine);

  int initialised = 0;
  if (init_modules(engine, desc, &initialised) < 0) return unwind(engine, initialised, {});

  std::vector<SycTask*> opened;
  if (!build_channels(engine, desc) || !open_tasks(engine, desc, &opened)) {
    return unwind(engine, initialised, opened);
  }
  if (!engine->building) {
    if (!syc_open_pipeline(engine)) return unwind(engine, initialised, opened);
    start_task_modes(engine);
    if (reusable) {
      engine->reopen_desc = desc;
    } else {
      SycStaticDataReleaseInit(engine);
      std::free(engine->options);
      engine->options = nullptr;
    }
  }
  *out = engine;
  return 0;
}

// Closes every task, last set and last position first.
void close_tasks(SycProcess* engine) {
  SycMsg(engine, 0, "CLOSE TASK\n\n");
  for (int s = SYC_SET_OUT; s >= SYC_SET_IN; --s) {
    SycChannel* ch = engine->sets[s].channel;
    if (ch == nullptr) continue;
    for (int pos = ch->task_count - 1; pos >= 0; --pos) {
      SycTask* t = ch->tasks[pos];
      if (t->module->close != nullptr) t->module->close(t);
    }
  }
}

// What an exec leaves in the instance beside its tasks, back to the state
// init left: the scheduler's and the request buffer's state, the traces'
// task pointers, the current voice (the controller is released apart).
void reset_exec_state(SycProcess* engine) {
  engine->running = 0;
  engine->last_set = 0;
  engine->scheduler_enabled = 0;
  engine->master_link = 0;
  engine->master_poll_due = 0;
  engine->periodic_due = 0;
  engine->client_commands = 0;
  engine->request_count[0] = engine->request_count[1] = 0;
  engine->request_bank = 0;
  engine->requests_pending = 0;
  engine->requests_processed = 0;
  std::memset(engine->requests, 0, sizeof(SycMastMsg) * SYC_REQUEST_BANK_SLOTS * 2);
  engine->traced_get = engine->traced_go = engine->traced_end = nullptr;
  engine->opt_arg = engine->opt_pos = 0;
  engine->voice_current = 0;
}

int reopen(SycProcess* engine) {
  SycChannelDesc* desc = engine->reopen_desc;
  if (desc == nullptr) return 1;
  // The tasks opened next read the data these ones loaded.
  SycStaticDataHoldLoaded(engine, true);
  close_tasks(engine);
  SycStaticDataHoldLoaded(engine, false);
  syc_free_channels(engine);
  if (engine->links.master_release != nullptr) engine->links.master_release(engine);
  reset_exec_state(engine);
  std::vector<SycTask*> opened;
  if (!build_channels(engine, desc) || !open_tasks(engine, desc, &opened) || !syc_open_pipeline(engine)) {
    return unwind(engine, engine->module_count, opened);
  }
  start_task_modes(engine);
  return 0;
}

void close_engine(SycProcess* engine) {
  close_tasks(engine);
  syc_free_channels(engine);
  SycMsg(engine, 0, "CLOSE MODULE\n\n");
  close_modules(engine, engine->module_count);
  SycModuleVersionsFree(engine);
  SycStaticDataReleaseExec(engine);  // releases the initialisation statics first when still there
  if (engine->links.master_release != nullptr) engine->links.master_release(engine);
  SycMsg(engine, 0, "%s terminated.\n", engine->name);
  syc_free_engine(engine);
}

int run_entry(int argc, char** argv, int flags, SycProcess** engine, SycHost* host, const SycModuleDesc* registry,
              int rows, const SycEngineLinks* links) {
  if (flags & SYC_MAIN_INIT) {
    if (init(argc, argv, engine, host, registry, rows, links, false) != 0) return 1;
  }
  if (engine == nullptr || *engine == nullptr) return (flags & SYC_MAIN_INIT) ? 1 : 0;
  if (flags & SYC_MAIN_EXEC) syc_exec(*engine);
  if (flags & SYC_MAIN_CLOSE) {
    close_engine(*engine);
    *engine = nullptr;
  }
  return 0;
}

}  // namespace

int SycMainWithRegistry(int argc, char** argv, int flags, SycProcess** engine, SycHost* host,
                        const SycModuleDesc* registry, int rows) {
  return run_entry(argc, argv, flags, engine, host, registry, rows, &kControllerLinks);
}

int SycInitReusable(int argc, char** argv, SycProcess** engine, SycHost* host, const SycModuleDesc* registry,
                    int rows) {
  return init(argc, argv, engine, host, registry, rows, &kControllerLinks, true);
}

int SycReopenTasks(SycProcess** engine) {
  if (engine == nullptr || *engine == nullptr) return 1;
  if (reopen(*engine) == 0) return 0;
  *engine = nullptr;  // closed by the failed reopen
  return 1;
}
