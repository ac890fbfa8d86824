// A speech server for the tools' tests: its configuration and mode files in
// a temporary folder, started on a free port (or a given one) with the
// console off, and always stopped at the end of the test.
#pragma once

#include <string>
#include <vector>

#include "tests/tools/support/process.h"
#include "tests/tools/support/temp_dir.h"

namespace kvx::test {

// One voice of the server.
struct TestMode {
  std::string voice;        // Cmd: the voice identifier
  int samples_per_sec = 16000;
  int format_tag = 1;
  std::string command_line;  // [COMMAND] CustomCmdLine; empty: none
  std::string mode_file{};   // a ready mode file installed as the voice's; empty: one made of the fields above
};

class TestServer {
 public:
  explicit TestServer(const TempDir& dir) : dir_(dir) {}

  // Writes korvex.conf and the mode files into the folder and starts the
  // server program on port (0: a free one). False when it does not listen
  // within a few seconds.
  bool start(const std::string& program, const std::vector<TestMode>& modes, int port = 0);
  void stop() { process_.stop(); }
  // The pacing capacity written into korvex.conf by start(): 999 (the
  // default) lets the channels run as fast as they can, 1 paces a channel
  // at about real time.
  void set_capacity(int capacity) { capacity_ = capacity; }
  // [DEBUG] CatchExceptions written by start(): off by default, so a fault
  // in a test server ends it instead of being recovered.
  void set_catch_exceptions(bool on) { catch_exceptions_ = on; }

  int port() const { return port_; }
  bool running() { return process_.running(); }
  // The server's output, for the failure messages of the tests.
  std::string log() const;

 private:
  const TempDir& dir_;
  BackgroundProcess process_;
  int port_ = -1;
  int capacity_ = 999;
  bool catch_exceptions_ = false;
};

}  // namespace kvx::test
