/*
 * Turns the command-line words into a parsed request, and a server's information record into the
 * status block that gets printed. The functions keep no state and write nothing themselves: each
 * returns a value for the caller to print or pass on. The block is built by appending pieces in a
 * fixed order. The piece that opens the status bracket leaves it open, because the status name
 * appended next closes both the bracket and the line.
 */
#include "tools/kvxstat/kvxstat_report.h"

#include <charconv>
#include <cstdio>

namespace kvx::kvxstat {

namespace {

// The buffer holds 127 characters and the terminator; std::snprintf cuts a longer result, so keep
// each formatted piece short.
std::string formatted(const char* format, auto... values) {
  char line[128];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

const char* server_type_name(uint32_t type) {
  switch (type) {
    case 0:
    case 2:
      return "STANDALONE";
    case 1:
      return "MASTER";
    case 3:
      return "MASTER & SLAVE";
    default:
      return "";
  }
}

// The rest of the status line after its bracket; an unknown status leaves
// the line open.
const char* status_name(uint32_t status) {
  switch (status) {
    case 0:
      return "OFF]\n";
    case 1:
      return "RUNNING]\n";
    case 2:
      return "SHUTINGDOWN]\n";
    default:
      return "";
  }
}

// The leading decimal number of text, 0 when there is none.
int leading_number(const std::string& text) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars accepts a minus sign but no plus, so "+6666" is read from its first digit.
  if (first != last && *first == '+') ++first;
  // Text after the digits is ignored, so "80x" gives 80. Without leading digits, or when the
  // number does not fit an int, value is left at 0.
  std::from_chars(first, last, value);
  return value;
}

}  // namespace

KvxstatArgs parse_args(std::span<const std::string> args) {
  KvxstatArgs parsed;
  if (args.empty()) return parsed;
  const std::string& first = args[0];
  if (first.find("-h") != std::string::npos || first.find("-help") != std::string::npos ||
      first.find("-?") != std::string::npos) {
    parsed.usage = true;
    return parsed;
  }
  parsed.address = first.substr(0, kMaxAddress);
  if (args.size() > 1) parsed.port = leading_number(args[1]);
  return parsed;
}

std::string usage_text() {
  return "kvxstat usage:"
         "kvxstat\n"
         "\tcheck the Parlomat server at default address [kvxapi.conf]\n"
         "kvxstat -h\n"
         "\tDisplays this help message\n"
         "kvxstat [srvaddr port]\n"
         "\tcheck the Parlomat server at the specified IP address and port\n";
}

std::string status_text(const _GET_SRVINFO_DATA& info) {
  std::string text = "Tallix/Parlomat server stat\ntype:";
  text += server_type_name(info.ServerType);
  text += formatted("\tVersion = %08x\n", info.Version);
  text += formatted("Status=%d [", static_cast<int>(info.Status));
  text += status_name(info.Status);
  text += formatted("Installed voices #=%d\n", static_cast<int>(info.InstalledVoices));
  text += formatted("AuthRateCtrl=%d [%s]\n", static_cast<int>(info.RateMode),
                    info.RateMode == 0 ? "REAL TIME" : "BATCH");
  text += formatted("Nb running Channels=%d / %d\n", static_cast<int>(info.RunningChannels),
                    static_cast<int>(info.MaxChannels));
  text += formatted("RealTime rate:=%d / %d\n", static_cast<int>(info.CurrentRate),
                    static_cast<int>(info.MaxRealTimeRate));
  return text;
}

}  // namespace kvx::kvxstat
