// The Spanish pre-processor spps on an engine instance of the road
// registry (every module of the engine, and the test feeder and
// recorder): scripted items go in, the text form of every item spps
// writes comes out. Texts are given and returned in UTF-8; spps sees them
// in Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/syc/sykimpl.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/temp_dir.h"

namespace spps_test {

using Script = std::vector<kvx::test::ScriptItem>;

// An engine of the road registry: the feeder and in_modules in the input
// set, on the voice, with the channel options prm; syn_modules after them.
struct EngineSetup {
  std::string in_modules = "spps";
  std::string prm;
  std::string voice = "es1";
  std::string syn_modules = "kvxrec";
};
// Initialises it in dir (args keeps its command line); false when the
// engine does not start (its log says why).
bool start_engine(const kvx::test::TempDir& dir, const EngineSetup& setup, std::vector<std::string>* args,
                  SycProcess** engine);
// Runs it over the feeder's script, then closes it.
void run_engine(SycProcess** engine);

// One word item (SYC_PTM_WORD), and one per blank-separated word of text.
kvx::test::ScriptItem word(const std::string& utf8);
Script words(const std::string& utf8_text);
kvx::test::ScriptItem item(int16_t kind, int32_t value);
kvx::test::ScriptItem flush();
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
class SppsTask {
 public:
  SppsTask();
  ~SppsTask();
  SppsTask(const SppsTask&) = delete;
  SppsTask& operator=(const SppsTask&) = delete;

  bool ok() const { return m_context != nullptr; }
  PpxContext* context() const { return m_context; }
  // Runs pps over text (Windows-1252) as the word buffer, cut to the
  // buffer's size; the output cells as field lists, then clears the task.
  std::vector<std::string> scan(const std::string& text);
  // The output cells as field lists (UTF-8), then clears the task.
  std::vector<std::string> take_cells();

 private:
  kvx::test::TempDir m_dir;
  std::vector<std::string> m_args;
  SycProcess* m_engine = nullptr;
  PpxContext* m_context = nullptr;
};

}  // namespace spps_test
