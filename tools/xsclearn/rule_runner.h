// The real letter-to-sound matcher over a rule file: the road it takes
// through a word, as the graphemes it read and the phonemes each gave.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "global/syc/sycprocess.h"
#include "thamwick3/transcriber/xscrules.h"

namespace xsclearn {

// One step of a road: the letters [start, end) of the padded word, read as
// a grapheme of the rule file with its phonemes.
struct Chunk {
  int start = 0;
  int end = 0;
  std::vector<std::string> phonemes;
  bool ruled = true;  // false for a letter no rule covers
};

class RuleRunner {
 public:
  RuleRunner();
  ~RuleRunner();
  RuleRunner(const RuleRunner&) = delete;
  RuleRunner& operator=(const RuleRunner&) = delete;

  // Loads the rule file; false with the engine's messages.
  bool load(const std::string& path, std::string* error);
  // The road through a word padded with a blank on each side (" word "),
  // its closing blank left out; empty when no road crosses it.
  std::vector<Chunk> road(const std::string& padded);

 private:
  std::string messages();

  char* m_text = nullptr;
  size_t m_size = 0;
  FILE* m_messages;
  std::unique_ptr<SycBareEngine> m_engine;
  XscRuleContext m_context{};
  bool m_open = false;
};

}  // namespace xsclearn
