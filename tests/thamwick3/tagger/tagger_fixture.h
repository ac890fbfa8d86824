// The tagger tests' lexicon, built once per test program into a temporary
// folder laid out as a data root (english/data/...), and loaded for the
// tagging steps.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/thamwick3/common/lexicon_fixture.h"
#include "thamwick3/tagger/tag_lexicon.h"

namespace tagtest {

// The source: the data file and café in code page 1252.
inline std::string lexicon_source() {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/tests/thamwick3/tagger/data/tagger_lexicon.txt");
  std::ostringstream text;
  text << in.rdbuf() << "caf\xE9\t/NN k a f ei *\n";
  return text.str();
}

class TaggerLexicon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_root = new kvx::test::TempDir;
    std::filesystem::create_directories(data_dir());
    const std::string source = s_root->path().string() + "/source.txt";
    std::ofstream(source, std::ios::binary) << lexicon_source();
    lextest::build_into(source, data_dir());
  }
  static void TearDownTestSuite() {
    delete s_root;
    s_root = nullptr;
  }
  // The data root and the folder of the four files in it.
  static std::string root() { return s_root->path().string(); }
  static std::string data_dir() { return root() + "/english/data"; }

  inline static kvx::test::TempDir* s_root = nullptr;
};

// The lexicon loaded on an engine of its own, as the tagging steps see it.
class LoadedTagLexicon {
 public:
  explicit LoadedTagLexicon(const std::string& dir) : m_loaded(dir) {
    m_view = {m_loaded.engine(), m_loaded.range(), m_loaded.total(), m_loaded.blocks(), m_loaded.offsets(), {}};
  }
  bool loaded() const { return m_loaded.loaded(); }
  const TagLexicon& view() const { return m_view; }
  SycProcess* engine() { return m_loaded.engine(); }
  std::string messages() { return m_loaded.messages(); }

 private:
  lextest::LoadedLexicon m_loaded;
  TagLexicon m_view;
};

}  // namespace tagtest
