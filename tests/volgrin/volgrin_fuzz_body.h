// One fuzz input through volgrin's binary loaders and its in-text
// commands. The first byte chooses: the rest of the bytes become f1.dat,
// d.ind, non_verb1.flx, d.dat or duration.par of the small data set (a
// channel opens or refuses the file, nothing crashes), or a text, cut to
// the 255 characters of a chunk, that volgrin_markup reads on an opened
// channel. Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "global/syc/sycdata_built.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/temp_dir.h"
#include "tests/volgrin/volgrin_fixture.h"
#include "tests/volgrin/volgrin_run.h"

namespace volgrin_fuzz {

// The bench of the loader inputs, one for the process: the small data set
// is written once, an input's file replaces its own for the input and is
// put back after it, and an engine is opened on the set and closed again
// for each input. Built tables no engine uses are not kept meanwhile, so
// that every input builds the tables of the files it finds and frees them
// (nothing of one input reaches the next).
class LoaderBench {
 public:
  LoaderBench()
      : m_files(volgrin_test::DataSet()),
        m_setup(volgrin_test::chain_setup(volgrin_test::WriteDataSet(m_dir, m_files), "volgrin")),
        m_channels(kvx::test::ChainChannels(m_setup)),
        m_bench(999, m_setup.voices, false) {}

  // 0, or 1 when the channel opened with a count beyond its table.
  int Open(const std::string& name, const std::string& bytes) {
    m_dir.write("data/" + name, bytes);
    const kvx::StadKeepLimits kept = SycBuiltKeepLimits({0, 0});
    int broken = 0;
    if (m_bench.Init(m_channels, m_setup.args)) {
      SycTask* task = m_bench.task(SYC_SET_IN, 1);
      const auto* canal = task != nullptr ? static_cast<const Canal*>(SycData(task)) : nullptr;
      if (canal != nullptr) {
        if (canal->DictIndexCount < 0 || canal->DictIndexCount >= VOLGRIN_INDEX_RECORDS) broken = 1;
        if (canal->DurCount < 0 || canal->DurCount > VOLGRIN_DUR_MAX) broken = 1;
      }
    }
    // The engine runs an empty input to its end and closes; what the
    // recorder kept of it goes.
    kvx::test::feed_script().clear();
    m_bench.ExecAndClose();
    std::vector<std::string>().swap(kvx::test::recorded_items());
    SycBuiltKeepLimits(kept);
    m_dir.write("data/" + name, m_files.at(name));
    return broken;
  }

 private:
  kvx::test::TempDir m_dir;
  std::map<std::string, std::string> m_files;
  kvx::test::ChainSetup m_setup;
  std::string m_channels;
  kvx::test::EngineBench m_bench;
};

inline int FuzzBytes(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kFiles[] = {"f1.dat", "d.ind", "non_verb1.flx", "d.dat", "duration.par"};
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const int choice = data[0] % 6;
  if (choice < 5) {
    static LoaderBench loaders;
    return loaders.Open(kFiles[choice], bytes);
  }
  static volgrin_test::VolgrinChain chain;
  static const bool opened = chain.Init();
  if (!opened) return 1;
  // A chunk of text and the one byte a line end may gain.
  char text[VOLGRIN_CHUNK + 2];
  const size_t n = std::min(bytes.size(), VOLGRIN_CHUNK);
  std::memcpy(text, bytes.data(), n);
  text[n] = '\0';
  volgrin_markup(chain.canal(), text);
  Canal* canal = chain.canal();
  if (std::strlen(text) > n) return 1;
  if (canal->SkipCount < 0 || canal->SkipCount > 1000 || !(canal->DurScale >= 0 && canal->DurScale <= 100)) return 1;
  return 0;
}

}  // namespace volgrin_fuzz
