// The test lexicon built by the lexicon builder into a temporary folder,
// and an engine that loads lexicon files through the engine's loaders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/test_engine.h"
#include "tests/bench/temp_dir.h"
#include "thamwick3/common/lexicon.h"
#include "tools/lexbuild/lexbuild.h"

namespace lextest {

inline std::string test_source() { return std::string(KVX_TEST_DATA_DIR) + "/test_lexicon.txt"; }

struct Built {
  lexbuild::LexiconFiles files;
  std::vector<lexbuild::SourceEntry> kept;
  std::vector<lexbuild::LeftOut> left_out;
};

// Builds a source file into dir.
inline Built build_into(const std::string& source, const std::string& dir) {
  Built built;
  std::vector<lexbuild::SourceEntry> entries;
  std::string error;
  EXPECT_TRUE(lexbuild::read_source(source, &entries, &built.left_out, &error)) << error;
  built.files = lexbuild::build(entries, &built.kept, &built.left_out);
  EXPECT_TRUE(lexbuild::write_files(built.files, dir, &error)) << error;
  return built;
}

// An engine with static data in heap blocks and the four files of a folder
// loaded; its messages are kept.
class LoadedLexicon {
 public:
  explicit LoadedLexicon(const std::string& dir) {
    m_ready = SycStaticDataInit(m_engine.get(), nullptr, nullptr, 0, 0) == 1;
    m_range = load(dir + "/" + lexbuild::kRangeFile, lexicon_load_range);
    m_total = load(dir + "/" + lexbuild::kTotalFile, lexicon_load_total);
    m_blocks = load(dir + "/" + lexbuild::kBlocksFile, lexicon_load_group_ends);
    m_offsets = load(dir + "/" + lexbuild::kOffsetsFile, lexicon_load_group_offsets);
    m_loaded = lexicon_data(engine(), m_range, m_total, m_blocks, m_offsets, &m_data);
  }
  bool loaded() const { return m_ready && m_loaded; }
  SycProcess* engine() { return m_engine.get(); }
  const LexiconData& data() const { return m_data; }
  // The four records (null for one that did not load).
  const SycStad* range() const { return m_range; }
  const SycStad* total() const { return m_total; }
  const SycStad* blocks() const { return m_blocks; }
  const SycStad* offsets() const { return m_offsets; }
  std::string messages() { return m_engine.messages(); }

  // lexicon_lookup through the four records.
  int lookup(const std::string& word, PronEntry* entry) {
    return lexicon_lookup(engine(), m_range, m_total, m_blocks, m_offsets, word.c_str(), entry);
  }
  // The value text of a word, "" when not found.
  std::string search(const std::string& word) {
    char text[LEXICON_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", word.c_str());
    return lexicon_search(engine(), m_range, m_total, m_blocks, m_offsets, text, sizeof text) != nullptr ? text : "";
  }

 private:
  SycStad* load(const std::string& path, SycStadLoader loader) {
    SycStad* stad = SycGetStad(engine(), LEXICON_SEGMENT, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
    return stad != nullptr && SycLoadStad(loader, engine(), LEXICON_SEGMENT, stad, 0) != 0 ? stad : nullptr;
  }

  kvx::test::TestEngine m_engine{"lextest"};
  bool m_ready = false;
  bool m_loaded = false;
  SycStad* m_range = nullptr;
  SycStad* m_total = nullptr;
  SycStad* m_blocks = nullptr;
  SycStad* m_offsets = nullptr;
  LexiconData m_data{};
};

// The test lexicon, built once per test program.
class TestLexicon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new kvx::test::TempDir;
    s_built = new Built(build_into(test_source(), s_dir->path().string()));
  }
  static void TearDownTestSuite() {
    delete s_built;
    delete s_dir;
    s_built = nullptr;
    s_dir = nullptr;
  }
  static std::string dir() { return s_dir->path().string(); }
  static const Built& built() { return *s_built; }

  inline static kvx::test::TempDir* s_dir = nullptr;
  inline static Built* s_built = nullptr;
};

}  // namespace lextest
