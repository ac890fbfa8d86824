// The Brazilian Portuguese pre-processor bppb on engine instances of the
// bench registry (every module of the engine, and the test feeder and
// recorder): scripted items go in, the text form of every item bppb writes
// comes out; or the main scanner runs over a word buffer and its output
// cells and alignment come out. Texts are given and returned in UTF-8;
// bppb sees them in Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/ppx_task.h"

namespace bppb_test {

using Script = kvx::test::Script;

std::string cp1252(const std::string& utf8);
std::string utf8(const std::string& cp1252_text);

// The voice table: br1 Brazilian Portuguese, es1 Spanish.
inline constexpr const char* kVoices =
    "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// One word item (SYC_PTM_WORD), and one per blank-separated word of text.
kvx::test::ScriptItem word(const std::string& utf8_word);
Script words(const std::string& utf8_text);
inline kvx::test::ScriptItem item(int16_t kind, int32_t value) { return kvx::test::Value(kind, value); }
inline kvx::test::ScriptItem flush() { return kvx::test::Flush(); }
// A user exception (SYC_EXCEPT): category, phonetic form, text and word.
kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                             const std::string& word);

// The chain of the voice: bppb (with the module options prm) after the
// feeder, synthesis after it.
kvx::test::ChainSetup chain(const std::string& prm = "", const std::string& voice = "br1");

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of every item written, in UTF-8
  std::string log;                 // the engine's messages
};

// Runs bppb over the script; the items it writes.
Result run(const Script& script, const std::string& prm = "", const std::string& voice = "br1");
// The items of a run without the closing flush and end.
std::vector<std::string> written(const Result& run);

// An engine whose bppb task is opened but never run, for calling the
// scanners on its context directly.
class BppbTask : public kvx::test::PpxTask {
 public:
  BppbTask();

  // Runs ppb over text (UTF-8, converted; a blank is added at its end as
  // the word hook does) as the word buffer and returns the output: one
  // entry per input word, " | " between entries, each entry its cells (a
  // word as "text/_COMMENT_", a mark as "<mark>/_COMMENT_", a sentence end
  // as "<mark>=value", a pause "#ms", an empty cell "~"), blank-separated.
  // The cells are cleared; the reading mode and the flags kept across
  // scans stay.
  std::string dump(const std::string& text);
  // The same over Windows-1252 bytes as they stand (cut to the buffer).
  std::string dump_bytes(const std::string& buffer);
  // The output cells as field lists (UTF-8), then clears the cells.
  std::vector<std::string> take_cells();
};

}  // namespace bppb_test
