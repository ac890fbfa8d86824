// The speech server for the tests (see test_server.h).
#include "tests/bench/test_server.h"

#include <filesystem>
#include <thread>

namespace kvx::test {

namespace {

// Builds the keys of a generated mode file. The voice identifier fills DataFile, ModeName, Speaker
// and Cmd alike, so a test can tell voices apart by any of them. mode_file plays no part here,
// because start() copies a ready file instead of calling this.
ModeKeys mode_keys(const TestMode& mode) {
  ModeKeys keys = {
      {"COMMAND/DataFile", mode.voice + ".dat"},
      {"COMMAND/IgnoreDataFile", "1"},
      {"MODEINFO/EngineID", "{4b565845-0001-0002-0304-050607080910}"},
      {"MODEINFO/MfgName", "korvex tests"},
      {"MODEINFO/ProductName", "tools test voices"},
      {"MODEINFO/ModeID", "{4b565845-0003-0004-0506-070809101112}"},
      {"MODEINFO/ModeName", mode.voice + " mode"},
      {"MODEINFO/Language", "12"},
      {"MODEINFO/Dialect", "test"},
      {"MODEINFO/Speaker", mode.voice},
      {"MODEINFO/Style", "neutral"},
      {"MODEINFO/Gender", "1"},
      {"MODEINFO/SamplesPerSec", std::to_string(mode.samples_per_sec)},
      {"MODEINFO/FormatTag", std::to_string(mode.format_tag)},
      {"MODEINFO/Cmd", mode.voice},
  };
  // Without a command line the key is left out altogether, not written with an empty value.
  if (!mode.command_line.empty()) keys["COMMAND/CustomCmdLine"] = mode.command_line;
  return keys;
}

}  // namespace

ModeKeys DefaultModeKeys(const std::string& cmd) {
  return {
      {"COMMAND/DataFile", cmd + ".dat"},
      {"COMMAND/IgnoreDataFile", "1"},
      {"MODEINFO/EngineID", "{12345678-9abc-DEF0-0102-030405060708}"},
      {"MODEINFO/MfgName", "Quorel"},
      {"MODEINFO/ProductName", "Parlomat"},
      {"MODEINFO/ModeID", "{87654321-0000-0001-0a0b-0c0d0e0f1011}"},
      {"MODEINFO/ModeName", cmd + " mode"},
      {"MODEINFO/Language", "0x40C"},
      {"MODEINFO/Dialect", "Standard"},
      {"MODEINFO/Speaker", "Ondine"},
      {"MODEINFO/Style", "Neutral"},
      {"MODEINFO/Gender", "1"},
      {"MODEINFO/Age", "30"},
      {"MODEINFO/SamplesPerSec", "16000"},
      {"MODEINFO/FormatTag", "1"},
      {"MODEINFO/Cmd", cmd},
  };
}

// Splits each "SECTION/Key" name at its first slash: "COMMAND/DataFile" with "x.dat" becomes
// "DataFile=x.dat" under [COMMAND]. The map is sorted, so the order of lines is the same on each
// run. Both headings are written even when a section has no keys.
std::string ModeFileText(const ModeKeys& keys) {
  std::string command = "[COMMAND]\n";
  std::string info = "[MODEINFO]\n";
  for (const auto& [name, value] : keys) {
    const size_t slash = name.find('/');
    // Any section but COMMAND lands in [MODEINFO]. A name without a slash is compared whole, and
    // slash + 1 then wraps to 0, so the whole name becomes the key.
    std::string& section = name.compare(0, slash, "COMMAND") == 0 ? command : info;
    section += name.substr(slash + 1) + "=" + value + "\n";
  }
  return command + info;
}

// The two file names are fixed, so modes made in the same folder share them; voices that need
// different rates of tone_options need folders of their own.
TestMode ToneMode(const TempDir& dir, const std::string& voice, int rate, const std::string& engine_log,
                  const std::string& tone_options) {
  dir.write("voix.dsc", "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
  dir.write("canaux.dsc",
            "PROCES kvxtone\n"
            "IN\nmdl wininput\ni/o null\nvox all\n"
            "SYN\nmdl kvxtone\n" + (tone_options.empty() ? "" : "prm " + tone_options + "\n") +
            "OUT\nmdl waveout\ni/o null\n");
  TestMode mode;
  mode.voice = voice;
  mode.samples_per_sec = rate;
  mode.command_line =
      "-v " + dir.file("voix.dsc") + " -c " + dir.file("canaux.dsc") + " -p kvxtone -e " + engine_log;
  return mode;
}

// The mode files and korvex.conf must be in place before the program starts, so the launch comes
// last. The voice names the .inf file, so two modes with the same voice end up as one file.
bool TestServer::start(const std::string& program, const std::vector<TestMode>& modes, int port) {
  const std::string data = m_dir.file("Data");
  std::filesystem::create_directories(data);
  for (const auto& mode : modes) {
    if (mode.mode_file.empty()) {
      m_dir.write("Data/" + mode.voice + ".inf", ModeFileText(mode_keys(mode)));
      continue;
    }
    std::error_code ec;
    // With the error code a missing or unreadable source makes start() return false instead of
    // throwing; an .inf left by an earlier start is replaced.
    std::filesystem::copy_file(mode.mode_file, data + "/" + mode.voice + ".inf",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  m_dir.write("korvex.conf", "[PATH]\nData=" + data + "\nLog=" + m_dir.path().string() +
                                 "\n[DEBUG]\nCatchExceptions=" + (m_catchExceptions ? "1" : "0") +
                                 "\n[SERVER]\nCapacity=" + std::to_string(m_capacity) + "\n");
  return start_program(program, {}, port);
}

bool TestServer::start_program(const std::string& program, const std::vector<std::string>& args, int port) {
  // A free port is free only when it is chosen: a program that takes it
  // before the server binds it makes the server end, and another free port
  // is tried.
  constexpr int kAttempts = 5;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    m_port = port != 0 ? port : free_tcp_port();
    if (start_on_port(program, args)) return true;
    // Only a chosen port that turned out to be taken earns another attempt. A given port is tried
    // once, and any other failure ends the loop at once.
    if (port != 0 || !port_taken()) return false;
  }
  return false;
}

// Matches the system's message text for EADDRINUSE in the server's output, so it depends on the
// server printing that text.
bool TestServer::port_taken() const { return log().find("Address already in use") != std::string::npos; }

bool TestServer::start_on_port(const std::string& program, const std::vector<std::string>& args) {
  ProcessSetup setup;
  setup.working_dir = m_dir.path().string();
  setup.env.emplace_back("KORVEX_CONF_DIR", m_dir.path().string());
  setup.output_file = m_dir.file("server.out");
  std::vector<std::string> words = {"-i", "-p", std::to_string(m_port)};
  words.insert(words.end(), args.begin(), args.end());
  if (!m_process.start(program, words, setup)) return false;
  // A server that ends (a refused start) is not waited for; a listener of
  // another program on the port is not taken for it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls every 20 ms for up to 20 seconds. The process is checked before the port, so an early
  // exit is reported without waiting for the deadline.
  while (std::chrono::steady_clock::now() < deadline) {
    if (!m_process.running()) return false;
    if (process_listens(m_process.pid(), m_port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string TestServer::log() const { return m_dir.read("server.out"); }

int TestServer::open_descriptors() const {
  int n = 0;
  std::error_code ec;
  // Counts the entries of the server's /proc fd folder. Errors go to ec rather than being thrown:
  // a process that is gone gives 0, and an error midway ends the count with what was seen so far.
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid()) + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}

}  // namespace kvx::test
