// English block modules end to end through tools/sycrun: helper-record
// item lines (as the pre-processor writes them) read from a plain file by
// the IN set, the given modules in the SYN set on an English voice, and the
// item lines the OUT set writes. The tests' lexicon lies under the data
// root.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/bench/temp_dir.h"

namespace tagtest {

inline const std::string kSycrun = KVX_BINARY_DIR "/tools/sycrun/sycrun";

// Runs the modules on the input file; the output lines, or "" when sycrun
// failed. log receives the engine's messages.
inline std::string run_chain(const std::string& data_root, const std::string& modules, const std::string& input,
                             const std::string& module_options = "", std::string* log = nullptr) {
  const kvx::test::TempDir dir;
  dir.write("voix.dsc", "en1 en.USA - F 100 100 100 100 100 100 lu - -\n");
  dir.write("canaux.dsc", "PROCES test\nIN\nmdl null\ni/o plain in.txt\nSYN\nmdl " + modules + "\nvox en1\n" +
                              (module_options.empty() ? "" : "prm " + module_options + "\n") +
                              "OUT\nmdl null\ni/o plain out.txt\n");
  std::filesystem::copy_file(input, dir.file("in.txt"));
  const std::string command = "cd " + dir.path().string() + " && KORVEX_DATA_ROOT=" + data_root + " " + kSycrun +
                              " -v voix.dsc -c canaux.dsc -p test -i in.txt -o out.txt -e log.txt > /dev/null 2>&1";
  const bool ran = std::system(command.c_str()) == 0;
  if (log != nullptr) *log = dir.read("log.txt");
  return ran ? dir.read("out.txt") : "";
}

}  // namespace tagtest
