#include "server/servermain.h"

#include <mcheck.h>

#include <cstdio>
#include <memory>

#include "global/syc/rtshared.h"
#include "server/fdlimit.h"
#include "server/serveroptions.h"
#include "server/terminal.h"
#include "server/vodraserver.h"

int RunServerProgram(int argc, char** argv) {
  rt_attach();
  int status = 0;
  ServerOptions options;
  if (ParseOptions(options, argc, argv)) {
    if (options.batch) rt_set_mode(RT_MODE_BATCH);
    if (options.mtrace) mtrace();
    // The status console needs a terminal on standard input.
    if (!ConsoleTerminal::IsTerminal()) options.console = false;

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
