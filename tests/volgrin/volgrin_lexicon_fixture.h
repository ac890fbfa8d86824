// Data sets of the word analysis tests: the project's sources with the
// lexicon replaced, built by the data set's build step into a folder; and
// a channel over such a set whose words the tests set by hand.
#pragma once

#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/volgrin/volgrin_run.h"

namespace volgrin_test {

// Builds the set with the lexicon source given (UTF-8) into dir; the
// resource file's path, or "" (with the reason in error).
std::string BuildSet(const kvx::test::TempDir& dir, const std::string& lexicon, std::string* error);
// The test lexicon (tests/volgrin/data/lexicon_test.txt).
std::string TestLexicon();
// UTF-8 to code page 866 and back.
std::string cp866(const std::string& utf8);

// A channel over a built set; words set by hand.
class LexiconChannel {
 public:
  explicit LexiconChannel(const std::string& lexicon = TestLexicon());
  bool ok() const { return m_ok; }
  std::string log() const { return m_chain ? m_chain->log() : m_error; }
  Canal* canal() const { return m_chain->canal(); }
  // Words 1.. (UTF-8), each followed by a blank (the last by the end).
  void SetWords(const std::vector<std::string>& words);
  // The lookup of word w (1-based) as it stands.
  int Lookup(int w);
  std::string Word(int w) const;
  // The pause mark after word w.
  void SetPause(int w, const char* mark);
  // Builds the letter tables and transcribes every word in order: the
  // allophone letters of each entry (UTF-8), entries blank-separated, one
  // string per word.
  std::vector<std::string> Transcribe();

 private:
  kvx::test::TempDir m_dir;
  std::string m_error;
  std::unique_ptr<VolgrinChain> m_chain;
  bool m_ok = false;
};

}  // namespace volgrin_test
