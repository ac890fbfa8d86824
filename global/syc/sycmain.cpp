// The engine entry: init, exec and close of an engine instance.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "global/appl/resource.h"
#include "global/appl/task.h"
#include "global/appl/vox.h"
#include "global/syc/sycdata.h"
#include "global/syc/sychost.h"
#include "global/syc/sycmain_internal.h"

namespace {

constexpr int kDelayAllowanceMs = 4000;
constexpr int kMasterTickMs = 200;

void set_host_running(SycHost* host, int running) {
  if (host != nullptr) host->SetRunning(running);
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

int init(int argc, char** argv, SycProcess** out, SycHost* host, const SycModuleDesc* registry, int rows,
         const SycEngineLinks* links) {
  *out = nullptr;
  auto* engine = static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess)));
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
  if (!syc_build_channels(engine, desc) || !syc_open_tasks(engine, desc, &opened)) {
    return unwind(engine, initialised, opened);
  }
  if (!engine->building) {
    if (!syc_open_pipeline(engine)) return unwind(engine, initialised, opened);
    for (SycTask* t : syc_pipeline_tasks(engine, true)) {
      t->items_written = 0;
      t->sub_mode = SycTaskMode::STANDARD;
      t->mode = SycTaskMode::CONTINUE;
    }
    SycStaticDataReleaseInit(engine);
    std::free(engine->options);
    engine->options = nullptr;
  }
  *out = engine;
  return 0;
}

void exec(SycProcess* engine) {
  if (engine->building) {
    const char* name = engine->options ? engine->options->build_data : nullptr;
    if (!SycStaticDataSave(engine, name)) SycMsg(engine, 5, "%s aborted,impossible  data static saving.\n", engine->name);
    return;
  }
  SycMsg(engine, 0, "%s : EXECUTION\n", engine->name);
  if (engine->links.master_connect != nullptr && !engine->links.master_connect(engine)) {
    std::vector<SycTask*> tasks = syc_pipeline_tasks(engine, false);
    if (!tasks.empty()) SYC_MAIN_WHERE(tasks.front());
    SycMsg(engine, 5, "connection au SycMaster impossible: %s aborte.\n", engine->name);
    return;
  }
  SycClockRead(engine);
  engine->start_time = engine->clock;
  if (engine->master_link && (engine->tick_period == 0 || engine->tick_period > kMasterTickMs)) {
    engine->tick_period = kMasterTickMs;
  }
  engine->running = 1;
  engine->next_tick = SycTime{0, 0};
  engine->scheduler_enabled = 1;
  engine->master_poll_due = 1;
  engine->periodic_due = 0;
  SycMsg(engine, 0, "EXECUTION\n\n");
  set_host_running(engine->host, 1);
  syc_exec_loop(engine);
  set_host_running(engine->host, 0);
  // The master link ends are closed or removed only when the engine opened
  // them itself; a descriptor or a file named on the command line belongs
  // to whoever gave it.
  for (int k = 0; k < 2; ++k) {
    if (engine->master_fd_owned[k] && engine->master_fd[k] >= 0) {
      ::close(engine->master_fd[k]);
      engine->master_fd[k] = -1;
      if (engine->master_name[k] != nullptr) ::unlink(engine->master_name[k]);
    }
  }
}

void close_engine(SycProcess* engine) {
  SycMsg(engine, 0, "CLOSE TASK\n\n");
  for (int s = SYC_SET_OUT; s >= SYC_SET_IN; --s) {
    SycChannel* ch = engine->sets[s].channel;
    if (ch == nullptr) continue;
    for (int pos = ch->task_count - 1; pos >= 0; --pos) {
      SycTask* t = ch->tasks[pos];
      if (t->module->close != nullptr) t->module->close(t);
    }
  }
  syc_free_channels(engine);
  SycMsg(engine, 0, "CLOSE MODULE\n\n");
  close_modules(engine, engine->module_count);
  SycModuleVersionsFree(engine);
  SycStaticDataReleaseExec(engine);  // releases the initialisation statics first when still there
  if (engine->links.master_release != nullptr) engine->links.master_release(engine);
  SycMsg(engine, 0, "%s terminated.\n", engine->name);
  syc_free_engine(engine);
}

}  // namespace

void syc_free_engine(SycProcess* engine) {
  if (engine->msg_owned && engine->msg != nullptr) std::fclose(engine->msg);
  for (char*& words : engine->open_words) {
    std::free(words);
    words = nullptr;
  }
  for (char*& name : engine->master_name) std::free(name);
  std::free(engine->name);
  std::free(engine->options);
  std::free(engine->requests);
  std::free(engine->mstate);
  std::free(engine->modules);
  std::free(engine);
}

int SycMainWithLinks(int argc, char** argv, int flags, SycProcess** engine, SycHost* host,
                     const SycModuleDesc* registry, int rows, const SycEngineLinks* links) {
  if (flags & SYC_MAIN_INIT) {
    if (init(argc, argv, engine, host, registry, rows, links) != 0) return 1;
  }
  if (engine == nullptr || *engine == nullptr) return (flags & SYC_MAIN_INIT) ? 1 : 0;
  if (flags & SYC_MAIN_EXEC) exec(*engine);
  if (flags & SYC_MAIN_CLOSE) {
    close_engine(*engine);
    *engine = nullptr;
  }
  return 0;
}
