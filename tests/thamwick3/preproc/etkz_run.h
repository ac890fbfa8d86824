// The English pre-processor etkz on engine instances of the bench registry
// (every module of the engine, and the test feeder and recorder). Two
// voices: "en1" (en, British, country 826) and "us1" (en.USA, American,
// country 850). Texts are given and returned in UTF-8; etkz sees them in
// Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/syc/sykimpl.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/temp_dir.h"

namespace etkz_test {

using Script = std::vector<kvx::test::ScriptItem>;

inline constexpr const char* kBritish = "en1";
inline constexpr const char* kAmerican = "us1";

std::string cp1252(const std::string& utf8);

// An engine of the bench registry: the feeder and in_modules in the input
// set, on the voice, with the channel options prm; syn_modules after them.
struct EngineSetup {
  std::string in_modules = "etkz";
  std::string prm;
  std::string voice = kBritish;
  std::string syn_modules = "kvxrec";
};
// Initialises it in dir (args keeps its command line); false when the
// engine does not start (its log says why).
bool start_engine(const kvx::test::TempDir& dir, const EngineSetup& setup, std::vector<std::string>* args,
                  SycProcess** engine);
// Runs it over the feeder's script, then closes it.
void run_engine(SycProcess** engine);

// One word item (SYC_PTM_WORD) per blank-separated word of text.
Script words(const std::string& utf8_text);

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of every item written but the flush and the end, in UTF-8
  std::string log;                 // the engine's messages
};

// Runs etkz (module options prm) on the voice over the script.
Result run(const Script& script, const std::string& voice = kBritish, const std::string& prm = "");
// Reads text (split into words at blanks) and a flush.
Result read(const std::string& utf8_text, const std::string& voice = kBritish, const std::string& prm = "");
// The words of the word records of a run, joined by blanks.
std::string spoken(const Result& result);

// An engine whose etkz task is opened on the voice but never run, for
// running the scanners on its context directly.
class EtkzTask {
 public:
  explicit EtkzTask(const std::string& voice = kBritish);
  ~EtkzTask();
  EtkzTask(const EtkzTask&) = delete;
  EtkzTask& operator=(const EtkzTask&) = delete;

  bool ok() const { return m_context != nullptr; }
  PpxContext* context() const { return m_context; }
  // Runs tkz over text (Windows-1252) as the word buffer, cut to the
  // buffer's size; the output cells as field lists (UTF-8), then clears
  // the task. A field list names every field a cell has, in record order
  // (word, punct, bracket, tag, xsc, eos, comment, pause), and ends with the
  // alignment entry the cell belongs to ("@n").
  std::vector<std::string> scan(const std::string& text);

 private:
  kvx::test::TempDir m_dir;
  std::vector<std::string> m_args;
  SycProcess* m_engine = nullptr;
  PpxContext* m_context = nullptr;
};

}  // namespace etkz_test
