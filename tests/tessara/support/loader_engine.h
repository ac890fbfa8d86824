// A bare engine instance with static data and its messages kept in memory,
// for tests that load voice files through their loaders.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "global/syc/sycdata.h"
#include "global/syc/sycprocess.h"

namespace us_test {

class LoaderEngine {
 public:
  LoaderEngine() {
    m_log = open_memstream(&m_buffer, &m_length);
    m_engine = SycBareEngineNew("loader", m_log);
    if (m_engine != nullptr) SycStaticDataInit(m_engine, nullptr, nullptr, 0, 0);
  }
  ~LoaderEngine() {
    SycBareEngineFree(m_engine);
    if (m_log != nullptr) std::fclose(m_log);
    std::free(m_buffer);
  }
  LoaderEngine(const LoaderEngine&) = delete;
  LoaderEngine& operator=(const LoaderEngine&) = delete;

  SycProcess* get() const { return m_engine; }
  std::string messages() {
    std::fflush(m_log);
    return m_buffer != nullptr ? std::string(m_buffer, m_length) : std::string();
  }
  // Locates a file by its path and loads it with the loader; null when
  // the loader refused it.
  SycStad* load(SycStadLoader loader, const std::string& path, intptr_t user = 0) {
    SycStad* stad = SycGetStad(m_engine, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
    return stad != nullptr && SycLoadStad(loader, m_engine, SYC_STAD_EXEC, stad, user) != 0 ? stad : nullptr;
  }

 private:
  FILE* m_log = nullptr;
  char* m_buffer = nullptr;
  size_t m_length = 0;
  SycProcess* m_engine = nullptr;
};

}  // namespace us_test
