// The French pre-processor fppf on engine instances of the bench registry
// (every module of the engine, and the test feeder and recorder): scripted
// items go in, the text form of every item fppf writes comes out; or the
// main scanner runs over a word buffer and its output cells and alignment
// come out. Texts are given and returned in UTF-8; fppf sees them in
// Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/ppx_task.h"

namespace fppf_test {

using Script = kvx::test::Script;

std::string cp1252(const std::string& utf8);
std::string utf8(const std::string& cp1252_text);

// One word item (SYC_PTM_WORD), and one per blank-separated word of text.
kvx::test::ScriptItem word(const std::string& utf8_word);
Script words(const std::string& utf8_text);
inline kvx::test::ScriptItem item(int16_t kind, int32_t value) { return kvx::test::Value(kind, value); }
inline kvx::test::ScriptItem flush() { return kvx::test::Flush(); }
// A user exception (SYC_EXCEPT): category, phonetic form, text and word.
kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                             const std::string& word);

// The voice table: the French voice fr1 alone.
inline constexpr const char* kVoices = "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// The chain of the French voice fr1: the feeder and in_modules in the input
// set, with the channel options prm; synthesis after them.
kvx::test::ChainSetup chain(const std::string& in_modules = "fppf", const std::string& prm = "",
                            const std::string& synthesis = "kvxrec");

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of every item written, in UTF-8
  std::string log;                 // the engine's messages
};

// Runs fppf (with the module options prm) on the French voice over the
// script; the items it writes, without the closing flush and end.
Result run(const Script& script, const std::string& prm = "");
std::vector<std::string> written(const Result& run);

// An engine whose fppf task is opened but never run, for calling the
// scanners on its context directly.
class FppfTask : public kvx::test::PpxTask {
 public:
  FppfTask();

  // Runs ppf over text (UTF-8, converted; a blank is added at its end as
  // the word hook does) as the word buffer and returns the output: one
  // entry per input word, " | " between entries, each entry its cells
  // blank-separated. A word cell is "text/_COMMENT_" with "[xsc]" and
  // "{tag}" after it when it has them, a mark "<mark>/_COMMENT_", a
  // sentence end "<mark>=eos/_COMMENT_", a pause "#ms", a bracket "(b)",
  // an empty "_GARBAGE_" cell "~". The task's cells are cleared; the
  // context fields kept across scans stay.
  std::string dump(const std::string& text);
  // The same over Windows-1252 bytes as they stand (cut to the buffer).
  std::string dump_bytes(const std::string& buffer);
};

}  // namespace fppf_test
