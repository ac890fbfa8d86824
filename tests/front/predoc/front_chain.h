// A front-end chain in a whole engine instance for the tests of predoc and
// ini: scripted items go in (kvxfeed), the modules under test handle them,
// and the recorder (kvxrec, the synthesis set) keeps the text form of every
// item they write.
// The voice table holds one voice per language the modules tell apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tests/road/road_modules.h"
#include "tests/tools/support/temp_dir.h"

namespace front_test {

using Script = std::vector<road::ScriptItem>;

// Voices: name and language field of voix.dsc.
inline const char* const kVoiceTable =
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "de1 de - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "en1 en - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "pl1 pl - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "ar1 ar - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "nl1 du - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "dk1 dn - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "xx1 unk - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

inline road::ScriptItem Text(const std::string& text) { return {SYC_TXT, 0, text}; }
inline road::ScriptItem Value(int16_t kind, int32_t value) { return {kind, value, ""}; }
inline road::ScriptItem Flush() { return {SYC_FLUSH, 0, ""}; }

class FrontChain {
 public:
  // modules: the codes under test, between the feeder and the recorder;
  // voice: the channel's main voice; options: the channel's option string;
  // args: the engine's command line after the standard files.
  explicit FrontChain(std::string modules, std::string voice = "fr1", std::string options = "",
                      std::vector<std::string> args = {});
  ~FrontChain();
  FrontChain(const FrontChain&) = delete;
  FrontChain& operator=(const FrontChain&) = delete;

  // Initialises the engine (false: the log says why).
  bool Init();
  // Runs the script through the chain and closes the engine; the items the
  // recorder saw.
  std::vector<std::string> Run(const Script& script);
  // The task of the module under test at a position (0: the first).
  SycTask* Task(int position) const;
  // Calls the module's interrupt entry.
  int Interrupt(int position, int code, void* argument) const;
  SycProcess* engine() const { return engine_; }
  std::string Log() const { return dir_.read("engine.log"); }

 private:
  kvx::test::TempDir dir_;
  std::string modules_, voice_, options_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  SycProcess* engine_ = nullptr;
};

// The items of a run from the first of the given kinds' names onwards,
// without the recorder's own opening items.
std::vector<std::string> Named(const std::vector<std::string>& items, const std::string& prefix);
// Text payloads of the SYC_TXT (or other text-form) items, in order.
std::vector<std::string> Texts(const std::vector<std::string>& items, const std::string& kind = "SYC_TXT");

}  // namespace front_test
