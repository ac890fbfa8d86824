// Every module of the registry that opens on the bench's voice table gets
// items of every named kind with short, odd-sized payloads (payload_sweep.h):
// it may not read past them, lose them, hang, or lose the channel over them.
// The modules that need a voice or data of their own are swept from their
// own folders.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "global/modules/modules.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/leak_check.h"
#include "tests/bench/payload_sweep.h"

namespace {

using kvx::test::ChainSetup;
using kvx::test::Script;
using kvx::test::ScriptItem;

// The module codes of the engine's registry (the descriptor text's first
// word), the input and output modules and the absent ones left out: they
// do not run between two modules.
std::vector<std::string> ModuleCodes() {
  const std::set<std::string> ends = {"wininput", "waveout", "null"};
  const SycOpenFn absent_open = syc_absent_module("").open;
  std::vector<std::string> codes;
  const SycModuleDesc* rows = SycRegistry();
  for (int i = 0; i < SycRegistryRows(); ++i) {
    const std::string text = rows[i].text;
    const std::string code = text.substr(0, text.find_first_of(" \t"));
    if (rows[i].open != absent_open && !ends.count(code)) codes.push_back(code);
  }
  return codes;
}

// The voice of the bench's language table a module opens on: the first
// that its open accepts.
const char* const kVoices[] = {"fr1", "it1", "en1", "de1", "pl1", "br1", "ru1", "nl1", "dk1", "ar1", "xx1"};

// One module's sweep on the voice it opens on; false when it opened on none.
bool Sweep(const std::string& code, std::string* stopped) {
  for (const char* voice : kVoices) {
    if (!kvx::test::ModuleChain(ChainSetup{.modules = code, .voice = voice}).Init()) continue;
    const auto make = [](int16_t kind, const std::string& payload) { return ScriptItem{kind, 0, payload}; };
    const auto run = [&](const Script& script) {
      kvx::test::ModuleChain chain(ChainSetup{.modules = code, .voice = voice});
      if (!chain.Init()) return false;
      const std::vector<std::string> items = chain.Run(script);
      return !items.empty() && items.back().rfind("SYC_FIN", 0) == 0;
    };
    for (int16_t kind : kvx::test::SweepOddPayloads<ScriptItem>(make, run)) *stopped += " " + std::to_string(kind);
    return true;
  }
  return false;
}

TEST(PayloadSizes, NoModuleReadsPastAShortPayload) {
  int swept = 0;
  std::string skipped;
  for (const std::string& code : ModuleCodes()) {
    std::string stopped;
    if (!Sweep(code, &stopped)) {
      skipped += " " + code;
      continue;
    }
    ++swept;
    EXPECT_FALSE(kvx::test::leaks_found()) << code;
    EXPECT_TRUE(stopped.empty()) << code << ": the chain stopped on kinds" << stopped;
  }
  std::cout << "swept " << swept << " modules; not opened on the bench:" << skipped << "\n";
  EXPECT_GE(swept, 20);
}

}  // namespace
