// The Italian rule scanner run directly on a word buffer: a pre-processing
// context of the ippi instance on a bare engine, the words put into its
// input cells, the word hook run, and the output cells and the alignment
// table read back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "tests/bench/test_engine.h"

namespace ippi_test {

// One output cell as "key=value:" for each of its string keys, in the
// record's order (word, punct, bracket, tag, xsc, eos, comment, then pause
// and text).
std::string cell_text(cell* c);

class Scan {
 public:
  Scan();
  ~Scan();
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;

  // Scans the words (separated by blanks in text) as one word buffer; the
  // reading mode and number_is_one carry over from the scans before.
  void run(const std::string& text);
  // The same with the words given one by one (a word may hold anything but
  // a NUL).
  void run_words(const std::vector<std::string>& words);

  std::vector<std::string> cells() const;  // the last scan's output cells
  std::vector<int> alignment() const;      // its alignment entries
  PpxContext& context() { return *m_ctx; }
  std::string log() { return m_engine.messages(); }

 private:
  void reset_cells();

  kvx::test::TestEngine m_engine;
  SycTask m_task{};
  std::unique_ptr<PpxContext> m_ctx;
};

// The cells of one scan of text on a fresh context.
std::vector<std::string> scan(const std::string& text);

}  // namespace ippi_test
