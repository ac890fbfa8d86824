// The German pre-processor gppg on engine instances of the bench registry
// (every module of the engine, and the test feeder and recorder). Two
// voices: "de1" German and "fr1" French. Texts are given and returned in
// UTF-8; gppg sees them in Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/ppx_task.h"

namespace gppg_test {

using Script = kvx::test::Script;

inline constexpr const char* kVoices =
    "de1 de - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

std::string cp1252(const std::string& utf8);

// One word item (SYC_PTM_WORD), and one per blank-separated word of text.
kvx::test::ScriptItem word(const std::string& utf8);
Script words(const std::string& utf8_text);
inline kvx::test::ScriptItem item(int16_t kind, int32_t value) { return kvx::test::Value(kind, value); }
// A user exception (SYC_EXCEPT): category, phonetic form, text and word.
kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                             const std::string& word);

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of every item written but the flush and the end, in UTF-8
  std::string log;                 // the engine's messages
};

// Runs gppg (module options prm) on the voice over the script.
Result run(const Script& script, const std::string& prm = "", const std::string& voice = "de1");
// Reads text (split into words at blanks) and a flush.
Result read(const std::string& utf8_text, const std::string& prm = "");
// The words of the word records of a run, joined by blanks.
std::string spoken(const Result& result);

// An engine whose gppg task is opened on the German voice (module options
// prm) but never run, for running the scanners on its context directly.
class GppgTask : public kvx::test::PpxTask {
 public:
  explicit GppgTask(const std::string& prm = "");

  // Runs ppg over text (Windows-1252) as the word buffer, cut to the
  // buffer's size; the output cells as field lists (UTF-8), then clears
  // the task. A field list names every field a cell has, in record order
  // (word, punct, bracket, tag, xsc, eos, comment, pause), and ends with
  // the alignment entry the cell belongs to ("@n").
  std::vector<std::string> scan(const std::string& text);
  // The output cells as field lists without the alignment, then clears the
  // task (after a sub-scanner ran on the context).
  std::vector<std::string> take_cells();
};

}  // namespace gppg_test
