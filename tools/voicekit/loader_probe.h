// A bare engine instance on which the engine's own file loaders run, so that
// the validator sees a file exactly as an engine would: the loaded record
// and every message the loader wrote.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

namespace kvx::voicekit {

class LoaderProbe {
 public:
  LoaderProbe();
  ~LoaderProbe();
  LoaderProbe(const LoaderProbe&) = delete;
  LoaderProbe& operator=(const LoaderProbe&) = delete;

  // Runs a static-data loader on the file; the loaded block, null when the
  // loader failed.
  const void* load(SycStadLoader loader, const std::string& path, intptr_t user = 0);

  // The warnings and errors written since the last call (traces left out),
  // each message on one line; empty when there were none.
  std::string take_complaints();

  SycProcess* engine() { return m_engine; }

 private:
  SycProcess* m_engine = nullptr;
  FILE* m_messages = nullptr;
  char* m_text = nullptr;
  size_t m_size = 0;
  size_t m_taken = 0;
  bool m_ready = false;
};

}  // namespace kvx::voicekit
