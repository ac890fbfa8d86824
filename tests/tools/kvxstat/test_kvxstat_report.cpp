// kvxstat's command line, usage and status block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/kvxstat/kvxstat_report.h"

namespace kvx::kvxstat {
namespace {

// Checks the parts of kvxstat that need no server: turning arguments into an address, a port and a
// usage flag, and writing the usage and status texts. The texts are what users and scripts see, so
// they are compared byte for byte, or by whole fragments where only some words vary. Port 0 stands
// for no port given.
KvxstatArgs parse(std::vector<std::string> args) { return parse_args(args); }

TEST(KvxstatArgs, ServerFromTheCommandLine) {
  const auto none = parse({});
  EXPECT_FALSE(none.usage);
  EXPECT_FALSE(none.address.has_value());
  EXPECT_EQ(none.port, 0);

  const auto address = parse({"10.0.0.5"});
  EXPECT_EQ(address.address, "10.0.0.5");
  EXPECT_EQ(address.port, 0);

  const auto with_port = parse({"10.0.0.5", "7000"});
  EXPECT_EQ(with_port.address, "10.0.0.5");
  EXPECT_EQ(with_port.port, 7000);

  // A port that is not a number counts as none, and an address of 300 characters is cut to 255.
  EXPECT_EQ(parse({"h", "abc"}).port, 0);
  EXPECT_EQ(parse(std::vector<std::string>{std::string(300, 'a')}).address->size(), 255u);
}

// "-h" or "-?" is searched for inside the first parameter, so a host called my-host asks for help
// while myhost does not. The second parameter is not searched.
TEST(KvxstatArgs, HelpAnywhereInTheFirstParameter) {
  for (const char* arg : {"-h", "-help", "-?", "--help", "my-host", "x-?y"}) {
    EXPECT_TRUE(parse({arg}).usage) << arg;
  }
  EXPECT_FALSE(parse({"127.0.0.1", "-h"}).usage);
  EXPECT_FALSE(parse({"myhost"}).usage);
}

TEST(KvxstatReport, Usage) {
  EXPECT_EQ(usage_text(),
            "kvxstat usage:kvxstat\n"
            "\tcheck the Parlomat server at default address [kvxapi.conf]\n"
            "kvxstat -h\n"
            "\tDisplays this help message\n"
            "kvxstat [srvaddr port]\n"
            "\tcheck the Parlomat server at the specified IP address and port\n");
}

TEST(KvxstatReport, StatusBlockOfARunningMaster) {
  // Zeroed first, so a field the test does not set prints as 0.
  _GET_SRVINFO_DATA info{};
  info.ServerType = 1;
  info.Status = 1;
  // Printed as eight hexadecimal digits with leading zeros; 0xabcd in the next test gives
  // 0000abcd.
  info.Version = 0x04010000;
  info.InstalledVoices = 12;
  info.RateMode = 0;
  info.MaxChannels = 4;
  info.MaxRealTimeRate = 100;
  info.CurrentRate = 25;
  info.RunningChannels = 2;
  EXPECT_EQ(status_text(info),
            "Tallix/Parlomat server stat\n"
            "type:MASTER\tVersion = 04010000\n"
            "Status=1 [RUNNING]\n"
            "Installed voices #=12\n"
            "AuthRateCtrl=0 [REAL TIME]\n"
            "Nb running Channels=2 / 4\n"
            "RealTime rate:=25 / 100\n");
}

// Types 0 and 2 both read STANDALONE, and any rate mode but 0 that is tried here, 1 and 7, reads
// BATCH.
TEST(KvxstatReport, TypeStatusAndRateModeWords) {
  const struct {
    uint32_t type, status, rate_mode;
    const char* head;  // from "type:" to the voices line
    const char* rate;
  } cases[] = {
      {0, 0, 1, "type:STANDALONE\tVersion = 0000abcd\nStatus=0 [OFF]\n", "AuthRateCtrl=1 [BATCH]\n"},
      {2, 2, 7, "type:STANDALONE\tVersion = 0000abcd\nStatus=2 [SHUTINGDOWN]\n",
       "AuthRateCtrl=7 [BATCH]\n"},
      {3, 1, 0, "type:MASTER & SLAVE\tVersion = 0000abcd\nStatus=1 [RUNNING]\n",
       "AuthRateCtrl=0 [REAL TIME]\n"},
      // Unknown words print nothing; status 3 leaves its line open.
      {9, 3, 0, "type:\tVersion = 0000abcd\nStatus=3 [Installed", "AuthRateCtrl=0 [REAL TIME]\n"},
  };
  for (const auto& c : cases) {
    _GET_SRVINFO_DATA info{};
    info.ServerType = c.type;
    info.Status = c.status;
    info.Version = 0xabcd;
    info.RateMode = c.rate_mode;
    const std::string text = status_text(info);
    SCOPED_TRACE(text);
    // Searched for rather than compared whole, because the table leaves out the voice count and
    // the channel lines.
    EXPECT_NE(text.find(c.head), std::string::npos);
    EXPECT_NE(text.find(c.rate), std::string::npos);
  }
}

}  // namespace
}  // namespace kvx::kvxstat
