// An engine instance with static data in plain heap blocks, for the
// unit-dictionary loader tests; its messages are captured in memory.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

namespace dict_test {

class Engine {
 public:
  Engine() {
    engine_.name = const_cast<char*>("dicttest");
    engine_.msg = open_memstream(&text_, &size_);
    ok_ = SycStaticDataInit(&engine_, nullptr, nullptr, 0, 0) == 1;
  }
  ~Engine() {
    if (engine_.stad != nullptr) SycStaticDataReleaseExec(&engine_);
    std::fclose(engine_.msg);
    std::free(text_);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool ready() const { return ok_; }
  SycProcess* get() { return &engine_; }

  // Runs a loader on a file through the static-data service; the access
  // record (null when it could not be made).
  SycStad* load(SycStadLoader loader, const std::string& path, intptr_t user, int* result) {
    SycStad* stad = SycGetStad(&engine_, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
    *result = stad != nullptr ? SycLoadStad(loader, &engine_, SYC_STAD_EXEC, stad, user) : 0;
    return stad;
  }

  template <typename T>
  T* data(const SycStad* stad) {
    return static_cast<T*>(SycStaticDataAddr(&engine_, SYC_STAD_EXEC, stad->handle));
  }

  std::string messages() {
    std::fflush(engine_.msg);
    return std::string(text_, size_);
  }
  bool said(const std::string& piece) { return messages().find(piece) != std::string::npos; }

 private:
  SycProcess engine_{};
  char* text_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
};

// A temporary directory removed with its files.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/kvx_dict_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name, const std::string& content) const {
    const std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string fixture(const std::string& name) {
  return std::string(KVX_TEST_DATA_DIR) + "/dict/" + name;
}

}  // namespace dict_test
