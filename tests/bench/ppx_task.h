// A language pre-processor's task opened in a ModuleChain but never run,
// for calling its scanners on its context directly: the test puts bytes in
// the word buffer as the word hook does, runs a scanner, reads the cells and
// clears the task.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "tests/bench/engine_bench.h"

namespace kvx::test {

class PpxTask {
 public:
  // setup.modules names the pre-processor first.
  explicit PpxTask(ChainSetup setup) : m_chain(std::move(setup)) {
    if (m_chain.Init()) m_context = static_cast<PpxContext*>(m_chain.Data(0));
  }
  PpxTask(const PpxTask&) = delete;
  PpxTask& operator=(const PpxTask&) = delete;

  bool ok() const { return m_context != nullptr; }
  PpxContext* context() const { return m_context; }

  // The bytes as the word buffer, cut to its size, with the two closing
  // NULs the scanners expect.
  void SetWords(const std::string& bytes) const {
    PpxContext* ctx = m_context;
    const size_t length = std::min(bytes.size(), static_cast<size_t>(ctx->instance->word_capacity) - 2);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), ctx->words);
    ctx->words[length] = ctx->words[length + 1] = '\0';
    ctx->words_len = static_cast<int32_t>(length);
  }
  // Clears the task's cells (the module's clear interrupt).
  void Clear() const { m_chain.Interrupt(0, SYC_INT_CLEAR, nullptr); }

 private:
  ModuleChain m_chain;
  PpxContext* m_context = nullptr;
};

}  // namespace kvx::test
