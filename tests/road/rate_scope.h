// A private rate-control record for a test: a configuration directory of
// the test's own (KORVEX_CONF_DIR) whose korvex.conf keys the record and
// holds the pacing capacity.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "global/syc/rtshared.h"

namespace road {

// A configuration directory of the test's own (KORVEX_CONF_DIR) whose
// korvex.conf keys a private rate-control record; the record is attached
// for the life of the object and removed afterwards.
class RateControlScope {
 public:
  explicit RateControlScope(int capacity) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvx-road.XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    setenv("KORVEX_CONF_DIR", dir_.c_str(), 1);
    SetCapacity(capacity);
    rt_attach();
  }
  ~RateControlScope() {
    rt_detach();
    unsetenv("KORVEX_CONF_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  RateControlScope(const RateControlScope&) = delete;
  RateControlScope& operator=(const RateControlScope&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  // Rewrites the file in place (same inode, so the record's key stays).
  void SetCapacity(int capacity) {
    std::ofstream conf(dir_ / "korvex.conf", std::ios::trunc);
    conf << "[SERVER]\nCapacity=" << capacity << "\n";
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace road
