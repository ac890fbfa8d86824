/*
 * Checks how the server reads its command line and how single console keys change a running
 * server's state. Parse feeds ParseOptions a made-up argument list and returns the result, the
 * options and the printed text together. The ConsoleKeys tests build a CVodraServer without
 * starting it, send it keys through ConsoleCommand and read the state back through its getters.
 * Keys that print are wrapped in a stdout capture, and each capture must be collected before the
 * next one begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/syc/rtshared.h"
#include "server/serveroptions.h"
#include "server/vodraserver.h"

namespace {

// Runs ParseOptions on a command line and captures what it prints.
struct Parsed {
  int result;
  ServerOptions options;
  std::string printed;
};

Parsed Parse(std::vector<std::string> args) {
  // The program name goes in first because ParseOptions takes a main-style argv. It must precede
  // the loop below, since inserting moves the strings that argv points into.
  args.insert(args.begin(), "korvex");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed parsed{};
  testing::internal::CaptureStdout();
  parsed.result = ParseOptions(parsed.options, static_cast<int>(argv.size()), argv.data());
  parsed.printed = testing::internal::GetCapturedStdout();
  return parsed;
}

TEST(ServerOptions, CommandLines) {
  // A delay below 200 is raised to 200 (150 gives 200, 201 stays), and port 0 leaves the default
  // 6666. An option without its value gives result 0, yet options read before it stay set: "-i -d"
  // still turns the console off.
  struct Case {
    std::vector<std::string> args;
    int result;
    int port;
    int delay;
    bool console;
  } cases[] = {
      {{}, 1, 6666, 1000, true},
      {{"-d", "150"}, 1, 6666, 200, true},
      {{"-d", "201"}, 1, 6666, 201, true},
      {{"-d", "200"}, 1, 6666, 200, true},
      {{"-p", "0"}, 1, 6666, 1000, true},
      {{"-p", "7001", "-i"}, 1, 7001, 1000, false},
      {{"-p"}, 0, 6666, 1000, true},
      {{"-i", "-d"}, 0, 6666, 1000, false},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    // The label holds just the first argument, so the three "-d" rows look alike in a failure
    // message.
    const std::string line = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(p.result, c.result) << line;
    EXPECT_EQ(p.options.port, c.port) << line;
    EXPECT_EQ(p.options.refreshDelayMs, c.delay) << line;
    EXPECT_EQ(p.options.console, c.console) << line;
    EXPECT_EQ(p.printed, "") << line;
  }
  EXPECT_TRUE(Parse({"-b"}).options.batch);
  EXPECT_TRUE(Parse({"-ulrtp"}).options.batch);
  EXPECT_TRUE(Parse({"-mtrace"}).options.mtrace);
}

// Help and version also return 0, so the result alone does not tell a bad option from a request
// for information. Comparing rfind(text, 0) with 0 tests for a prefix, which leaves the build date
// open.
TEST(ServerOptions, TextsOfHelpVersionAndInvalidOptions) {
  const Parsed invalid = Parse({"-x"});
  EXPECT_EQ(invalid.result, 0);
  EXPECT_EQ(invalid.printed, "korvex: invalid option\nTry `korvex -h' for more information\n");

  const Parsed help = Parse({"-h"});
  EXPECT_EQ(help.result, 0);
  EXPECT_EQ(help.printed.rfind("Usage: korvex [option] \n\t-p port\tlisten on this port\n", 0), 0u);
  EXPECT_NE(help.printed.find("\t-ulrtp | -b\tSet realtime rate control to batch mode (for V2.Xx emulation)\n"),
            std::string::npos);

  const Parsed version = Parse({"-v"});
  EXPECT_EQ(version.result, 0);
  EXPECT_EQ(version.printed.rfind("About: Quorel Parlomat\nVersion: 4.100\nbuild date: ", 0), 0u);
}

class ConsoleKeys : public ::testing::Test {
 protected:
  ServerOptions options_;
  ServerConfig config_;
};

// Each key moves the delay by 500 ms from the default 1000, and '-' works only above 700: 1000,
// 500, 500, 1000, 1500, 1000.
TEST_F(ConsoleKeys, RefreshDelaySteps) {
  CVodraServer server(options_, config_);
  server.ConsoleCommand('-');
  EXPECT_EQ(server.RefreshDelay(), 500);
  server.ConsoleCommand('-');
  EXPECT_EQ(server.RefreshDelay(), 500) << "500 is not above 700";
  server.ConsoleCommand('+');
  server.ConsoleCommand('+');
  EXPECT_EQ(server.RefreshDelay(), 1500);
  server.ConsoleCommand('-');
  EXPECT_EQ(server.RefreshDelay(), 1000);
}

// AutoRefresh() is -1 while refreshing is continuous, 0 when off, and otherwise the number of
// single refreshes still pending. SPACE adds one to that number. With 2 pending, 'r' drops them
// and goes to 0; it takes a second 'r' to get back to -1.
TEST_F(ConsoleKeys, AutoRefreshToggleAndSingleRefreshes) {
  CVodraServer server(options_, config_);
  EXPECT_EQ(server.AutoRefresh(), -1);
  server.ConsoleCommand(' ');
  EXPECT_EQ(server.AutoRefresh(), -1) << "SPACE does nothing while auto refresh is on";
  testing::internal::CaptureStdout();
  server.ConsoleCommand('r');
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "AutoRefresh (1000 ms) [Off]");
  EXPECT_EQ(server.AutoRefresh(), 0);
  server.ConsoleCommand(' ');
  EXPECT_EQ(server.AutoRefresh(), 1);
  server.ConsoleCommand(' ');
  EXPECT_EQ(server.AutoRefresh(), 2);
  testing::internal::CaptureStdout();
  server.ConsoleCommand('r');
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "AutoRefresh (1000 ms) [Off]") << "pending refreshes: off";
  EXPECT_EQ(server.AutoRefresh(), 0);
  testing::internal::CaptureStdout();
  server.ConsoleCommand('r');
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "AutoRefresh (1000 ms) [On]");
  EXPECT_EQ(server.AutoRefresh(), -1);
}

TEST_F(ConsoleKeys, HelpScreenAndEscape) {
  CVodraServer server(options_, config_);
  testing::internal::CaptureStdout();
  server.ConsoleCommand('h');
  const std::string help = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(server.HelpScreen());
  EXPECT_NE(help.find("\t\tParlomat Interactive command usage\n"), std::string::npos);
  EXPECT_NE(help.find("q                :                Quit (Hard exit)\n"), std::string::npos);
  testing::internal::CaptureStdout();
  server.ConsoleCommand('r');  // auto refresh off
  testing::internal::GetCapturedStdout();
  // 27 is the Escape character. It leaves the help screen, and the count goes from 0 to 1.
  server.ConsoleCommand(27);
  EXPECT_FALSE(server.HelpScreen());
  EXPECT_EQ(server.AutoRefresh(), 1) << "escape asks for one refresh when auto refresh is off";
}

// 's' marks the server as shutting down without asking it to quit, while 'q' sets the quit request
// at once.
TEST_F(ConsoleKeys, QuitAndSoftExit) {
  CVodraServer server(options_, config_);
  server.ConsoleCommand('s');
  EXPECT_TRUE(server.ShuttingDown());
  EXPECT_FALSE(server.QuitRequested());
  testing::internal::CaptureStdout();
  server.ConsoleCommand('q');
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(server.QuitRequested());
}

TEST_F(ConsoleKeys, StatusLine) {
  // The configuration is filled in before the server is constructed from it.
  config_.capacity = 16;
  config_.infoText = "lab";
  CVodraServer server(options_, config_);
  EXPECT_EQ(server.BuildStatusLine(), "0/16 Channels | \tcurrent connections#0\n[lab]");
  server.SetRateMode(RT_MODE_BATCH);
  server.ConsoleCommand('s');
  EXPECT_EQ(server.BuildStatusLine(), "UlRTP[0/16] Channels | \tcurrent connections#0\n[lab] SHUTDOWN in progress...");
}

}  // namespace
