// Faults inside engine threads: each case runs in a forked child, so that
// the test program survives whatever the fault does.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "global/engchan/enginecrash.h"
#include "global/engchan/setupturns.h"
#include "channel_fixture.h"

namespace {

using kvx::test::ChannelConfig;
using kvx::test::reader_state;
using kvx::test::RecordingLine;
using kvx::test::RecordingSink;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs body in a child process; the child's complaints come back as text.
struct ChildResult {
  pid_t pid = 0;
  int status = 0;
  std::string complaints;
};

// The parent creates the temporary file and the child reopens it by path, so what body writes
// outlives the child. The parent reads it only after waitpid, once the child has ended and nothing
// more can be added.
template <typename Body>
ChildResult RunInChild(Body body) {
  char path[] = "/tmp/kvx_crash_XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  const pid_t pid = fork();
  if (pid == 0) {
    std::ofstream out(path);
    body(out);
    // _exit does not flush C++ streams, so without this close the last complaints could stay in
    // the buffer and a failing case would look clean.
    out.close();
    _exit(0);  // no exit handlers: the abandoned engine instance is not ours to free
  }
  ChildResult result;
  result.pid = pid;
  waitpid(pid, &result.status, 0);
  result.complaints = ReadFile(path);
  unlink(path);
  return result;
}

// The configuration is built before the fork, so the child works on its inherited copy. The child
// leaves through _exit and never runs this destructor.
class EngineCrash : public ::testing::TestWithParam<const char*> {
 protected:
  ChannelConfig config_;
};

TEST_P(EngineCrash, FaultInSynthesisIsRecovered) {
  const std::string text = GetParam();
  const int signal_number = text == "segv" ? SIGSEGV : SIGFPE;
  const ChildResult result = RunInChild([&](std::ostream& complain) {
    RecordingSink sink;
    RecordingLine line;
    auto* channel = new CEngineChannel(&line);
    channel->SetSink(&sink);
    if (channel->Start("test") != 1 || !sink.WaitFor({1159, 0, 1})) {
      complain << "the engine did not start\n";
      return;
    }
    channel->AddText(text.c_str(), 0);
    if (!line.WaitFor(CAbstractLineStatus::kError)) complain << "the line did not go to its error state\n";
    if (!sink.WaitFor({1159, 0, -1})) complain << "the client was not told\n";
    if (channel->AddText("after", 0) != -3) complain << "text is still accepted\n";

    // The dump's name joins the child's process id and the faulting thread's id: process 120 with
    // thread 125 gives "/m120s125.stack.log" below the log directory.
    const std::string dump = config_.LogDir() + "/m" + std::to_string(getpid()) + "s" +
                             std::to_string(reader_state().fault_tid.load()) + ".stack.log";
    const std::string content = ReadFile(dump);
    // Only the start of the dump is compared, up to the point where the number of frames would
    // follow. For "segv" the signal number is 11.
    const std::string head = "Signal " + std::to_string(signal_number) + " catched.\nObtained ";
    if (content.rfind(head, 0) != 0) complain << "dump " << dump << " holds: " << content << "\n";
    // On Linux the main thread's id equals the process id, so equal numbers would mean that the
    // fault hit the test's own thread.
    if (reader_state().fault_tid.load() == getpid()) complain << "the fault was not in the engine thread\n";
    delete channel;

    // The process goes on: another channel starts and ends normally.
    RecordingSink second_sink;
    RecordingLine second_line;
    {
      // The inner scope destroys the channel, which stops its engine, before the wait for kEnded
      // below. The line and the sink are declared outside it because they must outlive the
      // channel.
      CEngineChannel second(&second_line);
      second.SetSink(&second_sink);
      if (second.Start("test") != 1 || !second_sink.WaitFor({1159, 0, 1})) {
        complain << "no engine starts after the fault\n";
      }
    }
    if (!second_line.WaitFor(CAbstractLineStatus::kEnded)) complain << "the second engine did not end\n";
  });
  ASSERT_TRUE(WIFEXITED(result.status)) << "child status " << result.status;
  EXPECT_EQ(WEXITSTATUS(result.status), 0);
  EXPECT_EQ(result.complaints, "");
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineCrash, ::testing::Values("segv", "fpe"));

// A fault in an engine's set-up leaves its frames behind: the recovery
// gives back the set-up turn, or every later engine would wait for it.
TEST(EngineCrashSetUp, FaultInTheSetUpGivesBackItsTurn) {
  ChannelConfig config;
  const ChildResult result = RunInChild([&](std::ostream& complain) {
    RecordingSink sink;
    RecordingLine line;
    // Set after the fork, so only the child's engine faults; the parent's reader state stays as it
    // was for later tests.
    reader_state().fault_init = true;
    auto* channel = new CEngineChannel(&line);
    channel->SetSink(&sink);
    if (channel->Start("test") != 1) complain << "the engine thread did not start\n";
    if (!sink.WaitFor({1159, 0, -1})) complain << "the client was not told\n";
    // Asked only after the wait for the failure report, since a set-up still under way may rightly
    // hold the turn.
    if (kvx::SetUpTurnTaken()) complain << "the set-up turn is still taken\n";
  });
  ASSERT_TRUE(WIFEXITED(result.status)) << "child status " << result.status;
  EXPECT_EQ(result.complaints, "");
}

// No engine thread exists here, so the fault hits the child's main thread. The child writes no
// complaints: the parent judges it by the signal that ended it, SIGINT rather than the SIGSEGV
// raised, and by the dump.
TEST(EngineCrashMain, FaultOutsideEngineThreadsDumpsAndInterrupts) {
  std::string dir = ::testing::TempDir();
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  const ChildResult result = RunInChild([&](std::ostream&) {
    EngineCrashInstall(dir.c_str());
    raise(SIGSEGV);
  });
  ASSERT_TRUE(WIFSIGNALED(result.status)) << "child status " << result.status;
  EXPECT_EQ(WTERMSIG(result.status), SIGINT);
  // Outside an engine thread the name has no "s" and thread id part. The parent takes the process
  // id from the result, as its own getpid() would name another file.
  const std::string dump = dir + "/m" + std::to_string(result.pid) + ".stack.log";
  EXPECT_EQ(ReadFile(dump).rfind("Signal 11 catched.\nObtained ", 0), 0u) << dump;
  unlink(dump.c_str());
}

}  // namespace
