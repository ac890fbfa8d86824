/*
 * Prepares a server's folder and then launches the program in it. start() puts one mode file for
 * each voice under Data, writes korvex.conf, settles the port and starts the process, in that
 * order, so the files are there when the server comes up. Capacity and exception catching are read
 * while korvex.conf is written, so they have to be set before start().
 */
#include "tests/tools/support/test_server.h"

#include <filesystem>

namespace kvx::test {

namespace {

std::string mode_file_text(const TestMode& mode) {
  std::string text =
      "[COMMAND]\n"
      "DataFile=" + mode.voice + ".dat\n"
      "IgnoreDataFile=1\n";
  // This key has to come before the [MODEINFO] heading, since a key belongs to the section above
  // it.
  if (!mode.command_line.empty()) text += "CustomCmdLine=" + mode.command_line + "\n";
  text +=
      "[MODEINFO]\n"
      "EngineID={4b565845-0001-0002-0304-050607080910}\n"
      "MfgName=korvex tests\n"
      "ProductName=tools test voices\n"
      "ModeID={4b565845-0003-0004-0506-070809101112}\n"
      "ModeName=" + mode.voice + " mode\n"
      "Language=12\n"
      "Dialect=test\n"
      "Speaker=" + mode.voice + "\n"
      "Style=neutral\n"
      "Gender=1\n"
      "SamplesPerSec=" + std::to_string(mode.samples_per_sec) + "\n"
      "FormatTag=" + std::to_string(mode.format_tag) + "\n"
      "Cmd=" + mode.voice + "\n";
  return text;
}

}  // namespace

bool TestServer::start(const std::string& program, const std::vector<TestMode>& modes, int port) {
  const std::string data = dir_.file("Data");
  std::filesystem::create_directories(data);
  for (const auto& mode : modes) {
    if (mode.mode_file.empty()) {
      dir_.write("Data/" + mode.voice + ".inf", mode_file_text(mode));
      continue;
    }
    // With an error code a failed copy makes start() return false instead of throwing.
    std::error_code ec;
    std::filesystem::copy_file(mode.mode_file, data + "/" + mode.voice + ".inf",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  dir_.write("korvex.conf",
             "[PATH]\nData=" + data + "\nLog=" + dir_.path().string() +
                 "\n[DEBUG]\nCatchExceptions=" + (catch_exceptions_ ? "1" : "0") +
                 "\n[SERVER]\nCapacity=" +
                 std::to_string(capacity_) + "\n");

  port_ = port != 0 ? port : free_tcp_port();
  ProcessSetup setup;
  setup.working_dir = dir_.path().string();
  setup.env.emplace_back("KORVEX_CONF_DIR", dir_.path().string());
  setup.output_file = dir_.file("server.out");
  if (!process_.start(program, {"-i", "-p", std::to_string(port_)}, setup)) return false;
  // The process is checked after the wait: a listener on the port does not prove that this server
  // is the one still alive.
  return wait_for_listener(port_, std::chrono::seconds(10)) && process_.running();
}

std::string TestServer::log() const { return dir_.read("server.out"); }

}  // namespace kvx::test
