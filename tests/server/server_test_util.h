// Helpers of the server tests: temporary directories and mode files.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "tests/tools/support/temp_dir.h"

namespace server_test {

// The shared temporary folder, with the string paths these tests build on.
class TempDir : public kvx::test::TempDir {
 public:
  std::string path() const { return kvx::test::TempDir::path().string(); }
  std::string operator/(const std::string& name) const { return file(name); }
};

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The keys of a complete mode file; tests remove or change some of them.
using ModeKeys = std::map<std::string, std::string>;

inline ModeKeys DefaultModeKeys(const std::string& cmd) {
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

inline std::string ModeFileText(const ModeKeys& keys) {
  std::string command = "[COMMAND]\n";
  std::string info = "[MODEINFO]\n";
  for (const auto& [name, value] : keys) {
    const size_t slash = name.find('/');
    std::string& section = name.compare(0, slash, "COMMAND") == 0 ? command : info;
    section += name.substr(slash + 1) + "=" + value + "\n";
  }
  return command + info;
}

inline void WriteModeFile(const TempDir& dir, const std::string& fileName, const ModeKeys& keys) {
  WriteFile(dir / fileName, ModeFileText(keys));
}

}  // namespace server_test
