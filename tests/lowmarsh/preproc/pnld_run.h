// The Dutch pre-processor pnld on engine instances of the bench registry:
// scripted items go in, the text form of every item pnld writes comes out;
// or the main scanner runs over a word buffer and its output cells and
// alignment come out. Texts are given and returned in UTF-8; pnld sees them
// in Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/ppx_task.h"

namespace pnld_test {

using Script = kvx::test::Script;

std::string cp1252(const std::string& utf8);
std::string utf8(const std::string& cp1252_text);

// The voice table: nl1 Dutch, es1 Spanish.
inline constexpr const char* kVoices =
    "nl1 du - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// One word item (SYC_PTM_WORD).
kvx::test::ScriptItem word(const std::string& utf8_word);
inline kvx::test::ScriptItem item(int16_t kind, int32_t value) { return kvx::test::Value(kind, value); }
inline kvx::test::ScriptItem flush() { return kvx::test::Flush(); }

// The chain of the voice: pnld (with the module options prm) after the
// feeder.
kvx::test::ChainSetup chain(const std::string& prm = "", const std::string& voice = "nl1");

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of every item written, in UTF-8
  std::string log;                 // the engine's messages
};

// Runs pnld over the script; the items it writes.
Result run(const Script& script, const std::string& prm = "", const std::string& voice = "nl1");
// The items of a run without the closing flush and end.
std::vector<std::string> written(const Result& run);

// An engine whose pnld task is opened but never run, for calling the
// scanners on its context directly.
class PnldTask : public kvx::test::PpxTask {
 public:
  PnldTask();

  // Runs ppn over text (UTF-8, converted; a blank is added at its end as
  // the word hook does) as the word buffer and returns the output (see
  // PpxTask::DumpCells; control bytes are written as \xNN). The cells are
  // cleared; the reading mode and the flags kept across scans stay.
  std::string dump(const std::string& text);
  // The same over Windows-1252 bytes as they stand (cut to the buffer).
  std::string dump_bytes(const std::string& buffer);
  // The output cells as field lists (UTF-8), then clears the cells.
  std::vector<std::string> take_cells();
};

}  // namespace pnld_test
