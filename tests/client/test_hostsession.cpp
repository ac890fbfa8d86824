// The server context's helpers that need no server: wide names and the log
// file. The log setting is process-wide, so this program turns it on once.
#include "client/hostsession.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

#include "base/paths.h"
#include "tests/bench/temp_dir.h"

namespace {

TEST(HostSession, WideNamesEndInsideTheirField) {
  uint16_t wide[262];
  for (auto& c : wide) c = 0xFF41;  // high byte dropped: 'A'
  char narrow[255];
  EXPECT_EQ(CHostSession::wstr2cstr(narrow, wide, sizeof narrow - 1), 254);
  EXPECT_EQ(narrow[254], '\0');
  EXPECT_EQ(narrow[0], 'A');
  const uint16_t word[] = {'a', 'b', 0, 'c'};
  EXPECT_EQ(CHostSession::wstr2cstr(narrow, word, 254), 2);
  EXPECT_STREQ(narrow, "ab");
}

TEST(HostSession, LogLinesStartOnANewLineWithTheirTimeStamp) {
  const kvx::test::TempDir dir;
  std::filesystem::create_directory(dir.file("logs"));
  dir.write("kvxapi.conf", "[DEBUG]\nLogFile=" + dir.file("logs/kvx.log") + "\n");
  setenv(kvx::kConfDirEnv, dir.path().c_str(), 1);

  CHostSession context(2, 1, "127.0.0.1");  // reads the configuration, contacts nobody
  ASSERT_TRUE(CHostSession::LogOn());
  CHostSession::Log('I', "CVoicepipe::Finit", "%08x: wpOpen(%s)=%d", 0x1234u, "mirabel08s", 0);
  CHostSession::Log('W', "here", "%s", std::string(600, 'x').c_str());  // too long: dropped

  const std::string text = dir.read("logs/kvx.log");
  const std::regex line(
      "\n(\\d\\d)-\\d\\d-\\d\\d_\\d\\dh\\d\\dm\\d\\ds\\d\\d\\d \\| +\\d+: +\\d+ \\| CVoicepipe::Finit +\\| I \\| "
      "00001234: wpOpen\\(mirabel08s\\)=0");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(text, match, line)) << text;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(std::stoi(match[1]), local.tm_year % 100);

  char stamp[32];
  CHostSession::GetTime(stamp);
  EXPECT_TRUE(std::regex_match(stamp, std::regex("\\d\\d-\\d\\d-\\d\\d_\\d\\dh\\d\\dm\\d\\ds\\d\\d\\d"))) << stamp;

  // A log file that cannot be opened is reported on standard error.
  std::filesystem::remove_all(dir.file("logs"));
  testing::internal::CaptureStderr();
  CHostSession::Log('E', "here", "lost");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("CHostSessiont::Write fopen() error", 0), 0u) << err;

  unsetenv(kvx::kConfDirEnv);
}

}  // namespace
