#include "server/servermain.h"

#include <malloc.h>
#include <mcheck.h>

#include <cstdio>
#include <memory>

#include "global/syc/rtshared.h"
#include "server/fdlimit.h"
#include "server/serveroptions.h"
#include "server/serversettings.h"
#include "server/terminal.h"
#include "server/vodraserver.h"

namespace {

// The C library's heap thresholds, fixed: left to adjust themselves, a
// channel's large short-lived blocks raise the trim threshold of the engine
// threads' arenas to tens of megabytes, and those arenas then keep what
// closed channels freed.
constexpr int kMmapThreshold = 256 * 1024;
constexpr int kTrimThreshold = 256 * 1024;

}  // namespace

int RunServerProgram(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  rt_attach();
  int status = 0;
  ServerOptions options;
  if (ParseOptions(options, argc, argv)) {
    if (options.batch) rt_set_mode(RT_MODE_BATCH);
    if (options.mtrace) mtrace();
    // The status console needs a terminal on standard input.
    if (!ConsoleTerminal::IsTerminal()) options.console = false;

    // Before the first engine thread: arenas are made as threads need them.
    mallopt(M_ARENA_MAX, kvx::server_settings::HeapArenas());
    const DescriptorBudget budget = RaiseDescriptorLimit();
    std::printf("Descriptor limit %llu: about %llu client connections\n",
                static_cast<unsigned long long>(budget.limit), static_cast<unsigned long long>(budget.connections));
    std::fflush(stdout);

    auto server = std::make_unique<CVodraServer>(options, ServerConfig::FromConfigFile());
    server->SetRateMode(rt_get_mode());
    status = server->Init();
    if (status != SERVER_INIT_OK) {
      std::printf("Parlomat server initialization error: %d\n", status);
      std::fflush(stdout);
    } else {
      status = server->Run();
    }
    if (server->ConsoleOn()) server->Terminal().Restore();
  }
  rt_detach();
  return status;
}
