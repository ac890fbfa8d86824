// A bare engine instance for unit tests of the framework and of module
// libraries: no command line, no modules; its messages are collected in
// memory, master messages it routes are kept, and tasks with chosen
// transfer methods can be made on it. EngineDataTest adds static data as
// plain heap blocks and a working folder holding the engine data root.
#pragma once

#include <gtest/gtest.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "global/syc/sycdata.h"
#include "global/syc/sycengine.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {

class TestEngine {
 public:
  explicit TestEngine(const char* name = "test") {
    m_messages = open_memstream(&m_text, &m_size);
    m_engine = SycBareEngineNew(name, m_messages);
    m_engine->scheduler_enabled = 1;
    m_engine->links.master_route = &TestEngine::route;
    m_mstate = SycMasterState{0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    m_engine->mstate = &m_mstate;
  }
  ~TestEngine() {
    for (SycTask* t : m_tasks) {
      SykCloseIn(t);
      // A linked ring belongs to the reader's input.
      if (t->out_method == SYC_ITF_BUFT && t->out_stream != nullptr && t->out_fd == -2) t->out_state = -1;
      SykCloseOut(t);
      std::free(t->data);
      std::free(t);
    }
    SycBareEngineFree(m_engine);
    std::fclose(m_messages);
    std::free(m_text);
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  SycProcess* get() const { return m_engine; }
  SycProcess* operator->() const { return m_engine; }

  // A task with the given methods, streams closed.
  SycTask* task(int in_method, int out_method, SycModuleDesc* module = nullptr, int set = SYC_SET_SYN) {
    auto* t = static_cast<SycTask*>(std::calloc(1, sizeof(SycTask)));
    t->engine = m_engine;
    t->module = module;
    t->module_text = "tst";
    t->set = set;
    t->position = static_cast<int32_t>(m_tasks.size());
    t->in_method = in_method;
    t->out_method = out_method;
    t->in_state = -1;
    t->out_state = -1;
    t->out_fd = -1;
    t->go_limit = -1;
    t->pass_limit = -1;
    t->master = &m_mstate;
    m_tasks.push_back(t);
    return t;
  }

  // Links writer's output to reader's ring input (both open).
  static void link(SycTask* writer, SycTask* reader) {
    writer->out_stream = reader->in_stream;
    writer->out_state = 0;
    writer->out_fd = -2;  // marks the ring as borrowed
  }

  // Everything the engine wrote so far.
  std::string messages() {
    std::fflush(m_messages);
    return std::string(m_text != nullptr ? m_text : "", m_size);
  }
  bool said(const std::string& piece) { return messages().find(piece) != std::string::npos; }
  void clear_messages() {
    std::fflush(m_messages);
    std::rewind(m_messages);
    if (m_text != nullptr) m_text[0] = '\0';
    m_size = 0;
  }

  // A record of a static-data segment.
  template <typename T>
  T* at(int segment, int32_t offset) {
    return reinterpret_cast<T*>(SycStaticDataBase(m_engine, segment) + offset);
  }

  // Messages routed to the controller.
  static std::vector<SycMastMsg>& routed() {
    static std::vector<SycMastMsg> messages;
    return messages;
  }

 private:
  static void route(SycProcess*, SycMastMsg* msg) { routed().push_back(*msg); }

  FILE* m_messages = nullptr;
  char* m_text = nullptr;
  size_t m_size = 0;
  SycProcess* m_engine = nullptr;
  SycMasterState m_mstate{};
  std::vector<SycTask*> m_tasks;
};

// Removes shared-memory segments when the test ends.
class ShmGuard {
 public:
  void add(int id) {
    if (id >= 0) m_ids.push_back(id);
  }
  ~ShmGuard() {
    for (int id : m_ids) shmctl(id, IPC_RMID, nullptr);
  }

 private:
  std::vector<int> m_ids;
};

// A test that runs in a working folder with the engine data root moved
// under it, and an engine whose static data are plain heap blocks.
class EngineDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVEX_DATA_ROOT", dir_.file("synth").c_str(), 1);
    ASSERT_EQ(SycStaticDataInit(engine_.get(), nullptr, nullptr, 0, 0), 1);
  }
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }

  WorkDir dir_;
  TestEngine engine_{"stadtest"};
};

}  // namespace kvx::test
