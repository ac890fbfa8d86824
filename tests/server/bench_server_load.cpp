// Load check of the server (a program, not a test): rounds of 100 clients
// that each open a channel, send a text and close. The server's open
// descriptors and resident memory are printed after every round; they must
// come back to their level after the first round.
//
//   server_load_bench [rounds]     (default 10)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/wirerecords.h"
#include "tests/bench/raw_channel.h"
#include "server_process.h"

using namespace server_test;
using namespace kvx::wire;

namespace {

constexpr int kClients = 100;

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct Client {
  NotifyListener notify;
  std::unique_ptr<RawClient> request;
};

// One round; false when a step failed.
bool Round(int port) {
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kClients; ++i) {
    auto c = std::make_unique<Client>();
    c->request = std::make_unique<RawClient>(port);
    const auto started = OpenRawChannel(*c->request, c->notify, "tst");
    if (!started || started->lparam != 1) return false;
    if (!SayRaw(*c->request, "Bonjour tout le monde.")) return false;
    clients.push_back(std::move(c));
  }
  clients.clear();  // every client leaves
  return WaitRunningChannels(port, 0, 10000);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  ServerFixtureDir dir;
  const std::string engine = std::string(KVX_TEST_DATA_DIR) + "/engine";
  for (const char* file : {"canaux.dsc", "voix.dsc"}) std::filesystem::copy_file(engine + "/" + file, dir.dir().file(file));
  dir.WriteConf("[SERVER]\nCapacity=999\n");
  auto mode = DefaultModeKeys("tst");
  mode["COMMAND/CustomCmdLine"] =
      "-c " + dir.dir().file("canaux.dsc") + " -v " + dir.dir().file("voix.dsc") + " -P kvxtest -e null";
  dir.AddMode("tst", mode);
  kvx::test::TestServer server{dir.dir()};
  if (!server.start_program(KVX_BENCH_SERVER, {})) {
    std::fprintf(stderr, "the server did not start:\n%s", server.log().c_str());
    return 1;
  }
  std::printf("start:    %3d descriptors, %6ld KiB resident\n", server.open_descriptors(), ResidentKiB(server.pid()));
  for (int r = 1; r <= rounds; ++r) {
    if (!Round(server.port())) {
      std::fprintf(stderr, "round %d failed\n", r);
      return 1;
    }
    std::printf("round %2d: %3d descriptors, %6ld KiB resident\n", r, server.open_descriptors(),
                ResidentKiB(server.pid()));
    std::fflush(stdout);
  }
  return 0;
}
