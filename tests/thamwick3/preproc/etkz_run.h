// The English pre-processor etkz on engine instances of the bench registry
// (every module of the engine, and the test feeder and recorder). Two
// voices: "en1" (en, British, country 826) and "us1" (en.USA, American,
// country 850). Texts are given and returned in UTF-8; etkz sees them in
// Windows-1252.
#pragma once

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/ppx_task.h"

namespace etkz_test {

using Script = kvx::test::Script;

inline constexpr const char* kBritish = "en1";
inline constexpr const char* kAmerican = "us1";
// The voice table of both voices.
inline constexpr const char* kVoices =
    "en1 en - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "us1 en.USA - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

std::string cp1252(const std::string& utf8);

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
class EtkzTask : public kvx::test::PpxTask {
 public:
  explicit EtkzTask(const std::string& voice = kBritish);

  // Runs tkz over text (Windows-1252) as the word buffer, cut to the
  // buffer's size; the output cells as field lists (UTF-8), then clears
  // the task. A field list names every field a cell has, in record order
  // (word, punct, bracket, tag, xsc, eos, comment, pause), and ends with the
  // alignment entry the cell belongs to ("@n").
  std::vector<std::string> scan(const std::string& text);
};

}  // namespace etkz_test
