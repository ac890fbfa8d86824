// The Spanish pre-processor spps on engine instances of the bench registry
// (every module of the engine, and the test feeder and recorder):
// scripted items go in, the text form of every item spps writes comes out.
// Texts are given and returned in UTF-8; spps sees them in Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/ppx_task.h"

namespace spps_test {

using Script = kvx::test::Script;

// The voice table: es1 Spanish, fr1 French.
inline constexpr const char* kVoices =
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// One word item (SYC_PTM_WORD), and one per blank-separated word of text.
kvx::test::ScriptItem word(const std::string& utf8);
Script words(const std::string& utf8_text);
inline kvx::test::ScriptItem item(int16_t kind, int32_t value) { return kvx::test::Value(kind, value); }
inline kvx::test::ScriptItem flush() { return kvx::test::Flush(); }
// A user exception (SYC_EXCEPT): category, phonetic form, text and word.
kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                        const std::string& word);

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of every item written, in UTF-8
  std::string log;                 // the engine's messages
};

// Runs spps with the module options prm on the voice (es1 Spanish, fr1
// French) over the script.
Result run(const Script& script, const std::string& prm = "", const std::string& voice = "es1");

// The items of a run without the closing flush and end.
std::vector<std::string> written(const Result& run);
// The helper records of a run, each as its field list ("word=dos:comment=
// _CARDINAL_:"), without the separator records.
std::vector<std::string> records(const Result& run);
// The words of the word records of a run, joined by blanks.
std::string spoken(const Result& run);

// Reads text (split into words at blanks) and a flush through spps.
Result read(const std::string& utf8_text, const std::string& prm = "");

// An engine whose spps task is opened but never run, for calling the
// scanners on its context directly.
class SppsTask : public kvx::test::PpxTask {
 public:
  SppsTask();

  // Runs pps over text (Windows-1252) as the word buffer, cut to the
  // buffer's size; the output cells as field lists, then clears the task.
  std::vector<std::string> scan(const std::string& text);
  // The output cells as field lists (UTF-8), then clears the task.
  std::vector<std::string> take_cells();
};

}  // namespace spps_test
