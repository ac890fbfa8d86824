// The Polish pre-processor pppp on an engine instance of the bench registry
// (every module of the engine, and the test feeder and recorder): scripted
// items go in, the text form of every item pppp writes comes out; or the
// main scanner runs over a word buffer and its output cells and alignment
// come out. Texts are given and returned in UTF-8; pppp sees them in
// ISO-8859-2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/syc/sykimpl.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/temp_dir.h"

namespace pppp_test {

using Script = std::vector<kvx::test::ScriptItem>;

std::string latin2(const std::string& utf8);
std::string utf8(const std::string& latin2_text);

// One word item (SYC_PTM_WORD), and one per blank-separated word of text.
kvx::test::ScriptItem word(const std::string& utf8_word);
Script words(const std::string& utf8_text);
kvx::test::ScriptItem item(int16_t kind, int32_t value);
kvx::test::ScriptItem flush();

// An engine of the bench registry: the feeder and in_modules in the input
// set, on the Polish voice pl1, with the channel options prm; syn_modules
// after them.
struct EngineSetup {
  std::string in_modules = "pppp";
  std::string prm;
  std::string syn_modules = "kvxrec";
  std::vector<std::string> args;  // after the standard files
};
// Initialises it in dir (args keeps its command line); false when the
// engine does not start (its log says why).
bool start_engine(const kvx::test::TempDir& dir, const EngineSetup& setup, std::vector<std::string>* args,
                  SycProcess** engine);
// Runs it over the feeder's script, then closes it.
void run_engine(SycProcess** engine);

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of every item written, in UTF-8
  std::string log;                 // the engine's messages
};

// Runs pppp (with the module options prm) on the Polish voice over the
// script; the items it writes, without the closing flush and end.
Result run(const Script& script, const std::string& prm = "");
std::vector<std::string> written(const Result& run);

// An engine whose pppp task is opened but never run, for calling the
// scanner on its context directly.
class PpppTask {
 public:
  PpppTask();
  ~PpppTask();
  PpppTask(const PpppTask&) = delete;
  PpppTask& operator=(const PpppTask&) = delete;

  bool ok() const { return m_context != nullptr; }
  PpxContext* context() const { return m_context; }
  // Runs ppp over text (UTF-8, converted; a blank is added at its end as
  // the word hook does) as the word buffer and returns the output: one
  // entry per input word, " | " between entries, each entry its cells (a
  // word as "text/_COMMENT_", a mark as "<mark>", a sentence end as
  // "<mark>=value", an empty cell as "~"), blank-separated. The task's
  // cells are cleared; the context fields kept across scans stay.
  std::string dump(const std::string& text);
  // The same over ISO-8859-2 bytes as they stand (cut to the buffer).
  std::string dump_bytes(const std::string& buffer);
  // The output cells of the last dump.
  int last_cell_count() const { return m_last_cells; }

 private:
  kvx::test::TempDir m_dir;
  std::vector<std::string> m_args;
  SycProcess* m_engine = nullptr;
  PpxContext* m_context = nullptr;
  int m_last_cells = 0;
};

}  // namespace pppp_test
