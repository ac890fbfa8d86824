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

  SycProcess* engine() { return engine_; }

 private:
  SycProcess* engine_ = nullptr;
  FILE* messages_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
  size_t taken_ = 0;
  bool ready_ = false;
};

}  // namespace kvx::voicekit
