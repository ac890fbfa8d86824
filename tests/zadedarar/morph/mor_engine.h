// A German morphology loaded on a bare engine the way dmor loads it: the
// eleven files of a folder named in a resource file the test writes, built
// into the engine's static data; words analysed on a task of its own so
// the analysis reports with its origin line.
#pragma once

#include <memory>
#include <string>

#include "global/appl/resource.h"
#include "global/syc/sycdata.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_engine.h"
#include "zadedarar/morph/mor_global.h"
#include "zadedarar/morph/mor_tr2.h"

namespace kvx::test {

// The file of each key under the names the data build writes.
inline std::string mor_resources(const std::string& folder) {
  static const char* const kFiles[][2] = {
      {"GTwolLex", "gtwol.lex"},     {"GTwolGram", "gtwol.gram"},   {"PTwolLex0", "ptwol0.lex"},
      {"PTwolGram0", "ptwol0.gram"}, {"PTwolLex1", "ptwol1.lex"},   {"PTwolGram1", "ptwol1.gram"},
      {"FuncLex", "funclex.lex"},    {"MorphLex", "morphlex.lex"},  {"PropLex", "proplex.lex"},
      {"ClusLex", "cluslex.lex"},    {"WordGram", "wordgram.gram"}};
  std::string text;
  for (const auto& f : kFiles) text += std::string("Syc.ZadedarAR.Morph.") + f[0] + ": " + folder + "/" + f[1] + "\n";
  return text;
}

// The test morphology and the project's built data.
inline const std::string kMorFixture = KVX_TEST_DATA_DIR "/fixture";
inline const std::string kMorProjectData = KVX_BINARY_DIR "/synth/german/morph";

class MorEngine {
 public:
  explicit MorEngine(const std::string& folder, const std::string& resources = "") {
    m_task = m_engine.task(SYC_ITF_NULL, SYC_ITF_NULL);
    const std::string rsrc = m_dir.write("rsrc.dsc", resources.empty() ? mor_resources(folder) : resources);
    m_loaded = SycStaticDataInit(m_engine.get(), nullptr, nullptr, 0, 0) == 1 &&
               rsrc_init(m_engine.get(), rsrc.c_str()) == 1 && dmor_load_morphology(m_engine.get());
    m_data = m_loaded ? dmor_morphology(m_engine.get()) : nullptr;
  }

  bool loaded() const { return m_loaded && m_data != nullptr; }
  const MorData* data() const { return m_data; }
  std::string messages() { return m_engine.messages(); }
  bool said(const std::string& piece) { return m_engine.said(piece); }
  void clear_messages() { m_engine.clear_messages(); }
  MorAnalysis analysis() { return MorAnalysis{m_data, m_work.get(), m_task}; }

  // The result of a word (code page 437 bytes) with a preference, mode 1.
  std::string analyse(const std::string& word, const std::string& preference = "") {
    char result[MOR_RESULT_SIZE];
    mor_analyse_word(analysis(), word.c_str(), result, preference.c_str(), 1);
    return result;
  }

 private:
  TestEngine m_engine;
  TempDir m_dir;
  SycTask* m_task = nullptr;
  bool m_loaded = false;
  const MorData* m_data = nullptr;
  std::unique_ptr<MorWork> m_work = std::make_unique<MorWork>();
};

}  // namespace kvx::test
