/*
 * Checks the server's signal handling by raising real signals. The termination signals are raised
 * in the test process itself, since their handlers only set flags and return. The faults are
 * raised in a forked child, whose wait status and dump file the parent then examines.
 */
#include "server/serversignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "server_test_util.h"

namespace {

TEST(ServerSignals, TermIsASoftExitAndIntQuits) {
  ServerSignalFlags flags;
  server_test::TempDir dir;
  ASSERT_TRUE(InstallSignalHandlers(&flags, false, false, dir.path().c_str()));
  raise(SIGTERM);
  EXPECT_TRUE(flags.shutdown);
  EXPECT_FALSE(flags.quit);
  raise(SIGINT);
  EXPECT_TRUE(flags.quit);
  // The handlers write to flags, a local of this test, so the default actions must be back before
  // it goes out of scope.
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
}

TEST(ServerSignals, CrashWritesItsDumpAndEndsTheProcess) {
  server_test::TempDir dir;
  const pid_t child = fork();
  if (child == 0) {
    static ServerSignalFlags flags;
    // The child leaves through _exit so that it never runs the parent's test framework code;
    // status 2 means the handlers were not installed, 3 that the process outlived the fault.
    if (!InstallSignalHandlers(&flags, false, true, dir.path().c_str())) _exit(2);
    raise(SIGSEGV);
    _exit(3);  // not reached: the fault ends the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  std::ifstream dump(dir.file("m" + std::to_string(child) + ".stack.log"));
  ASSERT_TRUE(dump.good());
  std::stringstream text;
  text << dump.rdbuf();
  // rfind from position 0 is a prefix test; 11 is SIGSEGV on Linux.
  EXPECT_EQ(text.str().rfind("Signal 11 catched.\nObtained ", 0), 0u) << text.str();
  EXPECT_NE(text.str().find(" stack frames.\n"), std::string::npos);
}

TEST(ServerSignals, CrashesNotCaughtWhenSwitchedOff) {
  server_test::TempDir dir;
  const pid_t child = fork();
  if (child == 0) {
    static ServerSignalFlags flags;
    InstallSignalHandlers(&flags, false, false, dir.path().c_str());
    raise(SIGFPE);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The fault ends the child (by the signal, or through a sanitizer's own
  // handler in a sanitizer build).
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  std::ifstream dump(dir.file("m" + std::to_string(child) + ".stack.log"));
  EXPECT_FALSE(dump.good()) << "no dump file";
}

}  // namespace
