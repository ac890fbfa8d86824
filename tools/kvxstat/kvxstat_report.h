// kvxstat: the command line and the texts it prints.
//
//   kvxstat                      the server named in kvxapi.conf
//   kvxstat address [port]       the server at address (port 0 or none: 6666)
//   kvxstat -h | -help | -?      the usage
#pragma once

#include <optional>
#include <span>
#include <string>

#include "client/kvxapi.h"

namespace kvx::kvxstat {

// The longest server address taken from the command line.
inline constexpr std::size_t kMaxAddress = 255;

struct KvxstatArgs {
  bool usage = false;
  std::optional<std::string> address;  // none: the server of kvxapi.conf
  int port = 0;
};

// Reads the parameters (without the program name). A first parameter that
// holds "-h", "-help" or "-?" anywhere asks for the usage.
KvxstatArgs parse_args(std::span<const std::string> args);

std::string usage_text();

// The status block of a server.
std::string status_text(const _GET_SRVINFO_DATA& info);

}  // namespace kvx::kvxstat
