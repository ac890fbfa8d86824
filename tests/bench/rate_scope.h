// A private rate-control record for a test: a configuration directory of
// the test's own (KORVEX_CONF_DIR) whose korvex.conf keys the record and
// holds the pacing capacity.
#pragma once

#include <cstdlib>
#include <string>

#include "global/syc/rtshared.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {

// A configuration directory of the test's own (KORVEX_CONF_DIR) whose
// korvex.conf keys a private rate-control record; the record is attached
// for the life of the object and removed afterwards.
class RateControlScope {
 public:
  explicit RateControlScope(int capacity) {
    setenv("KORVEX_CONF_DIR", dir_.path().c_str(), 1);
    SetCapacity(capacity);
    rt_attach();
  }
  // The folder goes after the record is detached.
  ~RateControlScope() {
    rt_detach();
    unsetenv("KORVEX_CONF_DIR");
  }
  RateControlScope(const RateControlScope&) = delete;
  RateControlScope& operator=(const RateControlScope&) = delete;

  const TempDir& dir() const { return dir_; }

  // Rewrites the file in place (same inode, so the record's key stays).
  void SetCapacity(int capacity) {
    dir_.write("korvex.conf", "[SERVER]\nCapacity=" + std::to_string(capacity) + "\n");
  }

 private:
  TempDir dir_;
};

}  // namespace kvx::test
