// One module between a feeder task and a collector task on a test engine
// with static data and a voice table, turned by hand: the feeder writes
// into the module's input, the module's turns run one by one, and the
// collector reads what it wrote. The data root is KORVEX_DATA_ROOT while
// it lives. Language module benches build on it.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "global/appl/vox.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"

namespace kvx::test {

class ModuleTask {
 public:
  // The first voice is the channel's start voice, the others usable.
  ModuleTask(SycModuleDesc row, const std::string& data_root, std::vector<SycVoice> voices)
      : m_row(row), m_voices(std::move(voices)) {
    setenv("KORVEX_DATA_ROOT", data_root.c_str(), 1);
    SycStaticDataInit(te.get(), nullptr, nullptr, 0, 0);
    te.get()->voices = m_voices.data();
    te.get()->voice_count = static_cast<int>(m_voices.size());
    feeder = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    member = te.task(SYC_ITF_BUFT, SYC_ITF_BUFT);
    collector = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    SykOpenIn(member, nullptr);
    SykOpenIn(collector, nullptr);
    TestEngine::link(feeder, member);
    TestEngine::link(member, collector);
  }
  ~ModuleTask() {
    if (m_opened) m_row.close(member);
    member->data = nullptr;
    SycStaticDataReleaseExec(te.get());
    unsetenv("KORVEX_DATA_ROOT");
  }
  ModuleTask(const ModuleTask&) = delete;
  ModuleTask& operator=(const ModuleTask&) = delete;

  // Opens the module (program name, then the options); its result.
  int open(const char* name, std::vector<std::string> args) {
    args.insert(args.begin(), name);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int32_t use[MAX_SYC_VOX] = {};
    for (size_t i = 0; i < m_voices.size() && i < MAX_SYC_VOX; ++i) use[i] = i == 0 ? 1 : 2;
    m_opened = m_row.open(member, use, static_cast<int>(argv.size()), argv.data(), te.get()) == 1;
    return m_opened ? 1 : 0;
  }
  SycModuleDesc& row() { return m_row; }

  TestEngine te;
  SycTask* feeder = nullptr;
  SycTask* member = nullptr;
  SycTask* collector = nullptr;

 private:
  SycModuleDesc m_row;
  std::vector<SycVoice> m_voices;
  bool m_opened = false;
};

}  // namespace kvx::test
