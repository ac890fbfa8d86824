// The status console on a pseudo-terminal: the frame is drawn, keys work,
// q quits, and the terminal is given back as it was.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>

#include <string>

#include "tests/bench/loopback.h"
#include "server_process.h"

using namespace server_test;

namespace {

class ConsoleOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteConf("[SERVER]\nProductLine=Lentra\nInfoText=test bench\n");
    dir_.AddMode("Ondine16", DefaultModeKeys("Ondine16"));
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    ASSERT_TRUE(StartServer()) << screen_;
  }

  // Starts the server on the terminal: true once it listens on its port. A
  // free port that another program takes before the server binds it is
  // given up for another one.
  bool StartServer() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = FreePort();
      screen_.clear();
      pid_ = fork();
      if (pid_ == 0) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        close(master_);
        if (chdir(dir_.dir().path().c_str()) != 0) _exit(127);
        setenv("KORVEX_CONF_DIR", dir_.dir().path().c_str(), 1);
        for (const auto& [name, value] : watch_.env()) setenv(name.c_str(), value.c_str(), 1);
        const std::string port = std::to_string(port_);
        execl(KVX_SERVER_BIN, KVX_SERVER_BIN, "-p", port.c_str(), "-d", "200", static_cast<char*>(nullptr));
        _exit(127);
      }
      if (WaitListening()) return true;
      if (screen_.find("Address already in use") == std::string::npos) return false;
    }
    return false;
  }

  // Reads the screen until the server listens on its port (true) or ends.
  bool WaitListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (kvx::test::process_listens(pid_, port_)) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        while (ReadScreen(0)) {
        }
        return false;
      }
      ReadScreen(20);
    }
    return false;
  }

  // Adds what the terminal has to the screen, waiting at most timeoutMs.
  bool ReadScreen(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    screen_.append(buf, static_cast<size_t>(n));
    return true;
  }

  void TearDown() override {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    watch_.check(KVX_SERVER_BIN);
    close(master_);
    close(slave_);
  }

  static size_t Count(const std::string& screen, const std::string& text) {
    size_t n = 0;
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++n;
    return n;
  }

  // Reads the screen until text appears `times` times (or the time-out).
  bool WaitFor(const std::string& text, int timeoutMs = 10000, size_t times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Count(screen_, text) < times) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadScreen(static_cast<int>(left.count()))) return false;
    }
    return true;
  }

  void Key(char key) { ASSERT_EQ(write(master_, &key, 1), 1); }

  ServerFixtureDir dir_;
  kvx::test::SanitizerWatch watch_;
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  int port_ = 0;
  pid_t pid_ = -1;
  std::string screen_;
};

TEST_F(ConsoleOnTerminal, DrawsItsFrameAndQuitsOnItsKey) {
  ASSERT_TRUE(WaitFor("Starting server...")) << screen_;
  ASSERT_TRUE(WaitFor("Quorel Parlomat Lentra V4.100 COMMAND (h for help) : ")) << screen_;
  ASSERT_TRUE(WaitFor("OutputRate\033[27m")) << screen_;
  EXPECT_NE(screen_.find("STATUS:0/16 Channels | \tcurrent connections#0"), std::string::npos) << screen_;

  // A client connection gets its line (once the main loop runs).
  ASSERT_TRUE(WaitFor("OutputRate", 10000, 2)) << screen_;
  const int client = ConnectLoopback(port_);
  ASSERT_GE(client, 0);
  EXPECT_TRUE(WaitFor("\033[1GNO VOICE\033[11GInitializing\033[26G127.0.0.1\033[46GConnected")) << screen_;
  close(client);

  Key('h');
  EXPECT_TRUE(WaitFor("\t\tParlomat Interactive command usage")) << screen_;
  Key(27);
  Key('q');
  EXPECT_TRUE(WaitFor("Exiting...")) << screen_;
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag & ICANON, before_.c_lflag & ICANON) << "canonical input restored";
  EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
}

TEST_F(ConsoleOnTerminal, TerminalRestoredAfterSigint) {
  // The second frame is drawn by the main loop, once the start-up (signal
  // handlers included) is complete.
  ASSERT_TRUE(WaitFor("OutputRate", 10000, 2)) << screen_;
  kill(pid_, SIGINT);
  EXPECT_TRUE(WaitFor("Exiting...")) << screen_;
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status));
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag & ICANON, before_.c_lflag & ICANON);
}

}  // namespace
