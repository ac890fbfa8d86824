// The kvxstat program without a server: the usage, and the status when no
// server listens.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/support/client_config.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {
namespace {

TEST(KvxstatProgram, UsageExitsWithZero) {
  for (const char* ask : {"-h", "-?", "my-host"}) {
    const ProgramResult result = run_program(KVX_KVXSTAT, {ask});
    EXPECT_EQ(result.exit_status, 0) << ask;
    EXPECT_EQ(result.output.rfind("kvxstat usage:kvxstat\n", 0), 0u) << ask;
  }
}

TEST(KvxstatProgram, NoServerListening) {
  TempDir dir;
  const int port = free_tcp_port();
  const ProcessSetup setup = client_setup(dir, port);

  // Exit status -1 is 255 to the parent.
  const ProgramResult configured = run_program(KVX_KVXSTAT, {}, setup);
  EXPECT_EQ(configured.exit_status, 255);
  EXPECT_EQ(configured.output, "Parlomat server is not running\n");

  const ProgramResult named =
      run_program(KVX_KVXSTAT, {"127.0.0.1", std::to_string(port)}, setup);
  EXPECT_EQ(named.exit_status, 255);
  EXPECT_EQ(named.output, "Parlomat server is not running\n");
}

}  // namespace
}  // namespace kvx::test
