// The engine instance's exec, and the release of what its init built. The
// entry that builds an engine instance and closes it is global/appl/sycentry.cpp.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "global/syc/sycdata.h"
#include "global/syc/sychost.h"
#include "global/syc/sycmain_internal.h"

namespace {

constexpr int kMasterTickMs = 200;

void set_host_running(SycHost* host, int running) {
  if (host != nullptr) host->SetRunning(running);
}

}  // namespace

void syc_exec(SycProcess* engine) {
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

SycProcess* syc_new_engine() { return static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess))); }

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
  syc_payload_spares_free(engine);
  syc_ring_spares_free(engine);
  std::free(engine);
}

