// The transcriber tests' data: the test lexicon built once per test program
// into a temporary data root (english/data/...) beside the authored rule
// file, and the word functions on them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/thamwick3/common/lexicon_fixture.h"
#include "tests/thamwick3/transcriber/rules_fixture.h"
#include "thamwick3/transcriber/xsc_control.h"

namespace xsctest {

inline std::string lexicon_source() {
  return std::string(KVX_SOURCE_DIR) + "/tests/thamwick3/transcriber/data/transcriber_lexicon.txt";
}

// The data root: the four lexicon files and trans_rules in english/data.
class TranscriberData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_root = new kvx::test::TempDir;
    std::filesystem::create_directories(data_dir());
    lextest::build_into(lexicon_source(), data_dir());
    std::filesystem::copy_file(authored_rules(), data_dir() + "/trans_rules");
  }
  static void TearDownTestSuite() {
    delete s_root;
    s_root = nullptr;
  }
  static std::string root() { return s_root->path().string(); }
  static std::string data_dir() { return root() + "/english/data"; }

  inline static kvx::test::TempDir* s_root = nullptr;
};

// The lexicon and the rules loaded, and the word functions on them.
class WordTranscriber {
 public:
  explicit WordTranscriber(const std::string& dir) : m_lexicon(dir) {
    m_ready = m_lexicon.loaded() && m_rules.load(dir + "/trans_rules");
    m_task.lexicon = m_lexicon.data();
    m_task.rules = m_rules.context();
  }
  bool ready() const { return m_ready; }
  SycProcess* engine() { return m_rules.engine(); }
  const XscWordContext& task() const { return m_task; }
  std::string messages() { return m_lexicon.messages() + m_rules.messages(); }

  // The text of a word function writing into an area of size bytes (its end
  // at the last byte), "(null)" when it returned null; *cut tells whether it
  // returned the area's end.
  template <class Fn>
  std::string run(Fn fn, size_t size = 1024, bool* cut = nullptr) {
    std::vector<char> area(size, '\x7f');
    char* const end = area.data() + size - 1;
    const char* done = fn(area.data(), end);
    if (cut != nullptr) *cut = done == end;
    if (done == nullptr) return "(null)";
    EXPECT_EQ(*done, '\0');
    return std::string(static_cast<const char*>(area.data()), done);
  }
  std::string word(const std::string& w, const char* tag = nullptr, int dialect = LEXICON_BRITISH,
                   const char* comment = nullptr) {
    return run([&](char* out, char* end) {
      return transcribe_word(engine(), m_task, w.c_str(), comment, tag, dialect, false, out, end);
    });
  }
  std::string dictionary(const std::string& w, const char* tag = nullptr, int dialect = LEXICON_BRITISH) {
    return run([&](char* out, char* end) {
      return dictionary_transcribe(engine(), m_task, w.c_str(), tag, dialect, out, end);
    });
  }
  // The rules' transcription of a token.
  std::string rules(const std::string& token, const char* tag = nullptr, int dialect = LEXICON_BRITISH) {
    return run([&](char* out, char* end) {
      return exsc_spell_token(engine(), m_task.rules, token.c_str(), nullptr, tag, dialect, out, end);
    });
  }

 private:
  lextest::LoadedLexicon m_lexicon;
  RuleEngine m_rules;
  XscWordContext m_task{};
  bool m_ready = false;
};

}  // namespace xsctest
