// A bare engine instance for unit tests of the framework: no command line,
// no static data; messages are collected in memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "global/syc/sycengine.h"

namespace kvx::test {

class TestEngine {
 public:
  TestEngine() {
    engine_ = static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess)));
    engine_->name = name_;
    engine_->msg = open_memstream(&log_buf_, &log_len_);
    engine_->scheduler_enabled = 1;
    for (int i = 0; i < 2; ++i) {
      engine_->master_fd[i] = -1;
      engine_->extra_fd[i] = -1;
    }
    engine_->links.master_route = &TestEngine::route;
    mstate_ = SycMasterState{0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    engine_->mstate = &mstate_;
  }
  ~TestEngine() {
    for (SycTask* t : tasks_) {
      SykCloseIn(t);
      // A linked ring belongs to the reader's input.
      if (t->out_method == SYC_ITF_BUFT && t->out_stream != nullptr && t->out_fd == -2) t->out_state = -1;
      SykCloseOut(t);
      std::free(t->data);
      std::free(t);
    }
    std::fclose(engine_->msg);
    std::free(log_buf_);
    std::free(engine_);
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  SycProcess* get() const { return engine_; }

  // A task with the given methods, streams closed.
  SycTask* task(int in_method, int out_method, SycModuleDesc* module = nullptr, int set = SYC_SET_SYN) {
    auto* t = static_cast<SycTask*>(std::calloc(1, sizeof(SycTask)));
    t->engine = engine_;
    t->module = module;
    t->module_text = "tst";
    t->set = set;
    t->position = static_cast<int32_t>(tasks_.size());
    t->in_method = in_method;
    t->out_method = out_method;
    t->in_state = -1;
    t->out_state = -1;
    t->out_fd = -1;
    t->go_limit = -1;
    t->pass_limit = -1;
    t->master = &mstate_;
    tasks_.push_back(t);
    return t;
  }

  // Links writer's output to reader's ring input (both open).
  static void link(SycTask* writer, SycTask* reader) {
    writer->out_stream = reader->in_stream;
    writer->out_state = 0;
    writer->out_fd = -2;  // marks the ring as borrowed
  }

  std::string log() {
    std::fflush(engine_->msg);
    return std::string(log_buf_ ? log_buf_ : "", log_len_);
  }
  void clear_log() {
    std::fflush(engine_->msg);
    std::rewind(engine_->msg);
    if (log_buf_) log_buf_[0] = '\0';
    log_len_ = 0;
  }

  // Messages routed to the controller.
  static std::vector<SycMastMsg>& routed() {
    static std::vector<SycMastMsg> messages;
    return messages;
  }

 private:
  static void route(SycProcess*, SycMastMsg* msg) { routed().push_back(*msg); }

  char name_[8] = "test";
  SycProcess* engine_ = nullptr;
  SycMasterState mstate_{};
  std::vector<SycTask*> tasks_;
  char* log_buf_ = nullptr;
  size_t log_len_ = 0;
};

}  // namespace kvx::test
