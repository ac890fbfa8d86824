// The configuration of a server under test: korvex.conf naming a Data and a
// Log folder in a temporary folder, and its mode files; the server itself
// runs with the bench's launcher (kvx::test::TestServer).
#pragma once

#include <filesystem>
#include <string>

#include "server_test_util.h"
#include "tests/bench/test_server.h"

namespace server_test {

class ServerFixtureDir {
 public:
  ServerFixtureDir() {
    std::filesystem::create_directory(m_dir.path() / "Data");
    std::filesystem::create_directory(m_dir.path() / "Log");
  }
  const TempDir& dir() const { return m_dir; }
  std::string DataDir() const { return m_dir.file("Data"); }
  void WriteConf(const std::string& extra = "") const {
    m_dir.write("korvex.conf", "[PATH]\nData=" + DataDir() + "\nLog=" + m_dir.file("Log") + "\n" + extra);
  }
  void AddMode(const std::string& cmd, const ModeKeys& keys) const {
    m_dir.write("Data/" + cmd + ".inf", ModeFileText(keys));
  }

 private:
  TempDir m_dir;
};

}  // namespace server_test
