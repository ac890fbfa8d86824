// A bare engine instance for static-data tests: a name and a message stream
// captured in memory.
#pragma once

#include <gtest/gtest.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "global/syc/sycdata.h"
#include "global/syc/sycengine.h"

namespace kvx_test {

class TestEngine {
 public:
  explicit TestEngine(const char* name = "stadtest") {
    engine_.name = const_cast<char*>(name);
    engine_.msg = open_memstream(&text_, &size_);
  }
  ~TestEngine() {
    if (engine_.stad != nullptr) SycStaticDataReleaseExec(&engine_);
    std::fclose(engine_.msg);
    std::free(text_);
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  SycProcess* get() { return &engine_; }
  SycProcess* operator->() { return &engine_; }
  // Everything the engine wrote so far.
  std::string messages() {
    std::fflush(engine_.msg);
    return std::string(text_, size_);
  }
  bool said(const std::string& piece) { return messages().find(piece) != std::string::npos; }

  template <typename T>
  T* at(int segment, int32_t offset) {
    return reinterpret_cast<T*>(engine_.stad_base[segment] + offset);
  }

 private:
  SycProcess engine_{};
  char* text_ = nullptr;
  size_t size_ = 0;
};

// A temporary directory, removed with everything in it; the current
// directory moves there while it lives.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/kvx_stad_XXXXXX";
    path_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::filesystem::path previous_;
};

// Removes shared-memory segments when the test ends.
class ShmGuard {
 public:
  void add(int id) {
    if (id >= 0) ids_[count_++] = id;
  }
  ~ShmGuard() {
    for (int i = 0; i < count_; ++i) shmctl(ids_[i], IPC_RMID, nullptr);
  }

 private:
  int ids_[8] = {};
  int count_ = 0;
};

inline void write_file(const std::string& path, const std::string& content) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

inline std::string read_file(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return out;
}

}  // namespace kvx_test

namespace kvx_test {

// A test that runs in a temporary directory with the engine data root moved
// under it, and an engine whose static data are plain heap blocks.
class EngineDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVEX_DATA_ROOT", (dir_.path() + "/synth").c_str(), 1);
    ASSERT_EQ(SycStaticDataInit(engine_.get(), nullptr, nullptr, 0, 0), 1);
  }
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }

  TempDir dir_;
  TestEngine engine_;
};

}  // namespace kvx_test
