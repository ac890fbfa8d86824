/*
 * Starts child processes with fork and exec, either run to their end with the output captured or
 * kept in the background, and answers questions about TCP ports. Both launchers share exec_child,
 * which prepares the child, and a SanitizerWatch, whose variables must exist before the fork and
 * whose check follows the child's end. A background child is reaped only inside running(), which
 * also records its status, so wait_exit and stop work by polling it. The port helpers stand apart:
 * one binds a probe socket, the other matches socket inodes from /proc/net with a process's
 * descriptors.
 */
#include "tests/bench/process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "tests/bench/temp_dir.h"

namespace kvx::test {

namespace {

using Clock = std::chrono::steady_clock;

using Environment = std::vector<std::pair<std::string, std::string>>;

// The inherited value of a sanitizer's options variable with more options
// after it (the last value of an option wins).
[[maybe_unused]] std::string with_options(const char* variable, const std::string& options) {
  const char* inherited = std::getenv(variable);
  // Inherited "a=1" and options "b=2" give "a=1:b=2"; an unset or empty variable adds no leading
  // colon.
  return inherited != nullptr && *inherited != '\0' ? std::string(inherited) + ":" + options : options;
}

// In the child: working folder, environment, standard output; then exec.
[[noreturn]] void exec_child(const std::string& path, const std::vector<std::string>& args,
                             const ProcessSetup& setup, const Environment& sanitizer_env, int stdout_fd) {
  // Failures leave through _exit, which skips the exit handlers and stdio buffers copied from the
  // test program by the fork.
  if (!setup.working_dir.empty() && ::chdir(setup.working_dir.c_str()) != 0) ::_exit(126);
  for (const auto& [name, value] : setup.env) ::setenv(name.c_str(), value.c_str(), 1);
  // Set after the caller's variables, so the watch's value stands when both name the same one.
  for (const auto& [name, value] : sanitizer_env) ::setenv(name.c_str(), value.c_str(), 1);
  // The copy made by dup2 has no close-on-exec flag: standard output survives the exec while the
  // original descriptor closes.
  if (stdout_fd >= 0) ::dup2(stdout_fd, STDOUT_FILENO);
  const int null_fd = ::open("/dev/null", O_RDWR);
  if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
  // The pointers borrow from path and args, which outlive the exec; execv needs the closing null
  // pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  ::_exit(127);
}

// Exit code 3 gives 3; a child ended by a signal gives -1.
int decode_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Waits for the child at most timeout; false when it is still running.
bool wait_child(pid_t pid, std::chrono::milliseconds timeout, int& status) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    // waitpid returns 0 while the child runs. An error ends the wait at once with false, without
    // using up the timeout.
    if (done == pid || done < 0) return done == pid;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

bool SanitizerWatch::enabled() {
#ifdef KVX_SANITIZER_SUPPRESSIONS
  return true;
#else
  return false;
#endif
}

SanitizerWatch::SanitizerWatch() {
  if (!enabled()) return;
#ifdef KVX_SANITIZER_SUPPRESSIONS
  m_dir = std::make_unique<TempDir>();
  const std::string common = "log_path=" + m_dir->file("report") + ":exitcode=" + std::to_string(kExitCode);
  m_env = {
      {"ASAN_OPTIONS", with_options("ASAN_OPTIONS", common + ":detect_leaks=1")},
      {"LSAN_OPTIONS", with_options("LSAN_OPTIONS", common + ":print_suppressions=0:suppressions=" KVX_SANITIZER_SUPPRESSIONS)},
      {"UBSAN_OPTIONS", with_options("UBSAN_OPTIONS", common + ":print_stacktrace=1")},
  };
#endif
}

// Defined here, where TempDir is a complete type; the header only declares it, and the unique_ptr
// has to delete it.
SanitizerWatch::~SanitizerWatch() = default;

void SanitizerWatch::check(const std::string& program) {
  if (!m_dir) return;
  // The paths are collected first, so that no file is removed while the folder is being iterated.
  std::vector<std::filesystem::path> reports;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(m_dir->path(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    reports.push_back(it->path());
  }
  for (const auto& report : reports) {
    const std::string text = read_file(report);
    std::filesystem::remove(report, ec);
    // The file's name ends with the id of the process that wrote it.
    if (!text.empty()) ADD_FAILURE() << program << ": sanitizer " << report.filename().string() << ":\n" << text;
  }
}

ProgramResult run_program(const std::string& path, const std::vector<std::string>& args,
                          const ProcessSetup& setup, std::chrono::seconds timeout) {
  ProgramResult result;
  SanitizerWatch watch;
  int pipe_fds[2];
  // Close-on-exec keeps both pipe ends out of the executed program, except as its standard output.
  // The parent closes its own write end after the fork, or read would never see the end of the
  // output.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) exec_child(path, args, setup, watch.env(), pipe_fds[1]);
  ::close(pipe_fds[1]);
  if (pid < 0) {
    ::close(pipe_fds[0]);
    return result;
  }

  const auto deadline = Clock::now() + timeout;
  char buffer[4096];
  // Output is drained before waiting for the exit, since a child that fills the pipe would block.
  // Each poll gets only the time left: 12 s into a 60 s limit it waits at most 48000 ms.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{pipe_fds[0], POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);

  int status = 0;
  // The child gets up to five more seconds to exit once reading has stopped. A killed one keeps
  // exit_status -1, along with the output read so far.
  if (!wait_child(pid, std::chrono::milliseconds(5000), status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  } else {
    result.exit_status = decode_status(status);
  }
  watch.check(path);
  return result;
}

BackgroundProcess::BackgroundProcess() = default;

BackgroundProcess::~BackgroundProcess() { stop(); }

bool BackgroundProcess::start(const std::string& path, const std::vector<std::string>& args,
                              const ProcessSetup& setup) {
  // An earlier child must be ended and checked while m_path and m_watch still belong to it.
  stop();
  m_path = path;
  m_watch = std::make_unique<SanitizerWatch>();
  int out_fd = -1;
  if (!setup.output_file.empty()) {
    out_fd = ::open(setup.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Both streams share one open file and thus one offset, so they don't overwrite each other.
    if (out_fd >= 0) ::dup2(out_fd, STDERR_FILENO);
    exec_child(path, args, setup, m_watch->env(), out_fd);
  }
  if (out_fd >= 0) ::close(out_fd);
  if (pid < 0) return false;
  m_pid = pid;
  m_status = -1;
  return true;
}

bool BackgroundProcess::running() {
  if (m_pid < 0) return false;
  int status = 0;
  // This call reaps the child, so its status can be had only once; ended() stores it for
  // wait_exit.
  if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
    ended(status);
    return false;
  }
  return true;
}

void BackgroundProcess::ended(int status) {
  // The id is dropped once reaped, because the system may give it to another process.
  m_pid = -1;
  m_status = status;
  if (m_watch) m_watch->check(m_path);
}

void BackgroundProcess::signal(int sig) {
  // The guard matters: kill with -1 would signal every process the test may signal.
  if (m_pid > 0) ::kill(m_pid, sig);
}

int BackgroundProcess::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running()) {
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // This is the raw wait status, not the exit code: on Linux, exit code 3 comes back as 768. It is
  // also -1 if nothing was ever started.
  return m_status;
}

void BackgroundProcess::stop() {
  if (!running()) return;
  signal(SIGINT);
  // A sanitizer build's program checks for leaks as it exits, which takes
  // seconds on a busy machine: killed before, its report would be lost.
  const std::chrono::milliseconds grace(SanitizerWatch::enabled() ? 60000 : 5000);
  // A real wait status is not negative, so -1 means the child is still running; the wait after
  // SIGKILL reaps it.
  if (wait_exit(grace) == -1) {
    signal(SIGKILL);
    wait_exit(std::chrono::milliseconds(5000));
  }
}

namespace {

// Binds a TCP socket to address:port (0: any free one) like a listening
// server would, and returns the port it got, -1 when the bind fails.
int probe_bind(uint32_t address, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Connections of an earlier server that are still closing do not count.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(address);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  int bound = -1;
  // getsockname replaces the requested port in addr with the actual one, which is how port 0 turns
  // into a usable number.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    bound = ntohs(addr.sin_port);
  }
  ::close(fd);
  return bound;
}

// The inodes of the sockets that listen on the port, from a socket table of
// /proc/net ("sl local_address rem_address st ... inode": the local address
// ends with ":" and the port in hexadecimal, 0A is the listening state).
void listening_inodes(const char* table, int port, std::set<std::string>& inodes) {
  // A table that can't be opened yields no lines and so adds no inodes.
  std::ifstream in(table);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) continue;
    const size_t colon = local.rfind(':');
    if (state != "0A" || colon == std::string::npos) continue;
    // For "0100007F:1F90" the part after the colon is hexadecimal 1F90, port 8080.
    if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) inodes.insert(inode);
  }
}

}  // namespace

// The probe socket is closed again before the return, so the port is not reserved for the caller.
int free_tcp_port() { return probe_bind(INADDR_LOOPBACK, 0); }

bool process_listens(pid_t pid, int port) {
  std::set<std::string> inodes;
  listening_inodes("/proc/net/tcp", port, inodes);
  listening_inodes("/proc/net/tcp6", port, inodes);
  if (inodes.empty()) return false;
  std::error_code ec;
  // An unreadable descriptor folder, or a process that has ended, sets ec and gives false.
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code gone;  // a descriptor closed meanwhile
    const std::string target = std::filesystem::read_symlink(it->path(), gone).string();
    // "socket:[12345]" has 14 characters: 8 are skipped and 14 - 9 = 5 taken, leaving "12345".
    if (!gone && target.rfind("socket:[", 0) == 0 && inodes.count(target.substr(8, target.size() - 9)) != 0) return true;
  }
  return false;
}

}  // namespace kvx::test
