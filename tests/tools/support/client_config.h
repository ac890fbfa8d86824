// The client configuration (kvxapi.conf) the tools read in a test: written
// into a temporary folder that is both KORVEX_CONF_DIR and the working
// folder of the tool.
#pragma once

#include <string>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {

// Writes kvxapi.conf naming the server 127.0.0.1:port into dir and returns
// the setup that runs a tool with it.
inline ProcessSetup client_setup(const TempDir& dir, int port) {
  dir.write("kvxapi.conf", "[DEFAULTSERVER]\nAF=INET\nAdr=127.0.0.1\nPort=" +
                               std::to_string(port) + "\nDelay=10000\n");
  ProcessSetup setup;
  setup.working_dir = dir.path().string();
  setup.env.emplace_back("KORVEX_CONF_DIR", dir.path().string());
  return setup;
}

}  // namespace kvx::test
