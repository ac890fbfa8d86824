// The Russian pre-processor rppr on an engine instance of the bench
// registry (every module of the engine, and the test feeder and recorder):
// scripted items go in, the text form of every item rppr writes comes out;
// or the main scanner runs over a word buffer and its output cells and
// alignment come out. Texts are given and returned in UTF-8; rppr sees
// them in Windows-1251.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/ppx_task.h"

namespace rppr_test {

using Script = kvx::test::Script;

std::string cp1251(const std::string& utf8);
std::string utf8(const std::string& cp1251_text);

// One word item (SYC_PTM_WORD), and one per blank-separated word of text.
kvx::test::ScriptItem word(const std::string& utf8_word);
Script words(const std::string& utf8_text);
inline kvx::test::ScriptItem item(int16_t kind, int32_t value) { return kvx::test::Value(kind, value); }
inline kvx::test::ScriptItem flush() { return kvx::test::Flush(); }

// The voice table: the Russian voice ru1 alone.
inline constexpr const char* kVoices = "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// The chain of the Russian voice ru1: the feeder and in_modules in the
// input set, with the channel options prm; synthesis after them.
kvx::test::ChainSetup chain(const std::string& in_modules = "rppr", const std::string& prm = "",
                            const std::string& synthesis = "kvxrec");

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of every item written, in UTF-8
  std::string log;                 // the engine's messages
};

// Runs rppr (with the module options prm) on the Russian voice over the
// script; the items it writes, without the closing flush and end.
Result run(const Script& script, const std::string& prm = "");
std::vector<std::string> written(const Result& run);

// An engine whose rppr task is opened but never run, for calling the
// scanner on its context directly.
class RpprTask : public kvx::test::PpxTask {
 public:
  RpprTask();

  // Runs ppr over text (UTF-8, converted; a blank is added at its end as
  // the word hook does) as the word buffer and returns the output: one
  // entry per input word, " | " between entries, each entry its cells (a
  // word as "text/_COMMENT_", a mark as "<mark>", a sentence end as
  // "<mark>=value", an empty cell as "~"), blank-separated. The task's
  // cells are cleared; the reading mode stays.
  std::string dump(const std::string& text);
  // The same over Windows-1251 bytes as they stand (cut to the buffer).
  std::string dump_bytes(const std::string& buffer);
};

}  // namespace rppr_test
