// kvxstat: prints the status of a speech server.
//
// Exit status: 0 (also after the usage), -1 when the server cannot be
// reached, -2 when its information cannot be read.
#include <cstdio>
#include <string>
#include <vector>

#include "client/kvxapi.h"
#include "tools/kvxstat/kvxstat_report.h"

namespace {

constexpr int kExitNoServer = -1;
constexpr int kExitNoInfo = -2;

// Releases the server context when main returns.
struct ServerHandle {
  HSERVER server = nullptr;
  ~ServerHandle() {
    if (server != nullptr) kvxReleaseServerContext(server);
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace kvx::kvxstat;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const KvxstatArgs parsed = parse_args(args);
  if (parsed.usage) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }

  ServerHandle handle;
  const int created =
      parsed.address ? kvxCreateServerContext(2, parsed.port, parsed.address->c_str(), &handle.server)
                     : kvxCreateServerContext(0, 0, nullptr, &handle.server);
  if (created == KVX_SERVER_DOWN) {
    std::printf("Parlomat server is not running\n");
    return kExitNoServer;
  }
  if (created != 0) {
    std::printf("ERROR: kvxCreateServerContext return  %d \n", created);
    return kExitNoServer;
  }

  _GET_SRVINFO_DATA info{};
  const int result = kvxGetServerInfo(handle.server, &info);
  if (result != 0) {
    std::printf("ERROR: kvxGetServerInfo return %d \n", result);
    return kExitNoInfo;
  }
  std::fputs(status_text(info).c_str(), stdout);
  return 0;
}
