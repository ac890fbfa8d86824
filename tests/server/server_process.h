// Starts the korvex program for a test: a private configuration directory
// with korvex.conf and mode files, a free port, and a guaranteed stop.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"
#include "server_test_util.h"

namespace server_test {

// The configuration of a test server: korvex.conf and a Data directory in a
// temporary directory.
class ServerFixtureDir {
 public:
  ServerFixtureDir() {
    std::filesystem::create_directory(dir_ / "Data");
    std::filesystem::create_directory(dir_ / "Log");
  }
  const TempDir& dir() const { return dir_; }
  std::string DataDir() const { return dir_ / "Data"; }
  void WriteConf(const std::string& extra = "") const {
    WriteFile(dir_ / "korvex.conf", "[PATH]\nData=" + DataDir() + "\nLog=" + (dir_ / "Log") + "\n" + extra);
  }
  void AddMode(const std::string& cmd, ModeKeys keys) const { WriteFile(DataDir() + "/" + cmd + ".inf", ModeFileText(keys)); }

 private:
  TempDir dir_;
};

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts korvex -i -p <free port> [extra args] with the configuration of
  // dir, in dir; waits until it accepts connections. False when it ended or
  // never listened.
  // binary: the program to start (the shipped one by default).
  bool Start(const ServerFixtureDir& dir, std::vector<std::string> extra = {}, const char* binary = KVX_SERVER_BIN) {
    port_ = FreePort();
    output_ = dir.dir() / "korvex.out";
    std::vector<std::string> args = {binary, "-i", "-p", std::to_string(port_)};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.dir().path().c_str()) != 0) _exit(127);
      setenv("KORVEX_CONF_DIR", dir.dir().path().c_str(), 1);
      const int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return WaitListening();
  }

  bool WaitListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!Running()) return false;
      const int fd = ConnectLoopback(port_);
      if (fd >= 0) {
        close(fd);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exit_status_ = status;
      pid_ = -1;
      return false;
    }
    return true;
  }

  // Waits up to timeout for the process to end; its wait status, or -1.
  int WaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exit_status_;
  }

  void Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
  }

  // SIGINT, then SIGKILL if it does not end.
  void Stop() {
    if (!Running()) return;
    Signal(SIGINT);
    if (WaitExit(std::chrono::seconds(10)) == -1) {
      Signal(SIGKILL);
      WaitExit(std::chrono::seconds(5));
    }
  }

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string Output() const {
    std::ifstream in(output_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Open descriptors of the process.
  int OpenDescriptors() const {
    int n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd")) {
      ++n;
    }
    return n;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int exit_status_ = -1;
  std::string output_;
};

}  // namespace server_test
