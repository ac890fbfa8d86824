// An engine instance with static data in plain heap blocks, for the
// unit-dictionary loader tests; its messages are captured in memory.
#pragma once

#include <string>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"
#include "tests/bench/test_engine.h"
#include "tests/bench/temp_dir.h"

namespace dict_test {

class Engine : public kvx::test::TestEngine {
 public:
  Engine() : TestEngine("dicttest") { ok_ = SycStaticDataInit(get(), nullptr, nullptr, 0, 0) == 1; }

  bool ready() const { return ok_; }

  // Runs a loader on a file through the static-data service; the access
  // record (null when it could not be made).
  SycStad* load(SycStadLoader loader, const std::string& path, intptr_t user, int* result) {
    SycStad* stad = SycGetStad(get(), SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
    *result = stad != nullptr ? SycLoadStad(loader, get(), SYC_STAD_EXEC, stad, user) : 0;
    return stad;
  }

  template <typename T>
  T* data(const SycStad* stad) {
    return static_cast<T*>(SycStaticDataAddr(get(), SYC_STAD_EXEC, stad->handle));
  }

 private:
  bool ok_ = false;
};

// A temporary directory removed with its files.
using TempDir = kvx::test::TempDir;

inline std::string fixture(const std::string& name) {
  return std::string(KVX_TEST_DATA_DIR) + "/dict/" + name;
}

}  // namespace dict_test
