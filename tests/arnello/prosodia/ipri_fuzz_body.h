// The fuzz body of the Italian chain: random Windows-1252 text through the
// front end, the pre-processor, the tagger, the transcriber and the
// prosody on an Italian voice; every phoneme item must be well formed.
// Shared by the fuzz target and the test that replays its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"

namespace ipri_test {

inline int FuzzChain(const uint8_t* data, size_t size) {
  constexpr size_t kMaxBytes = 4096;
  if (size > kMaxBytes) size = kMaxBytes;
  kvx::test::ModuleChain chain("predoc ini ippi ieti ipho ipri", "it1", "",
                               {"-r", KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"});
  if (!chain.Init()) __builtin_trap();
  const std::vector<std::string> items =
      chain.Run({kvx::test::Text(std::string(reinterpret_cast<const char*>(data), size)), kvx::test::Flush()});
  // The recorder's text form of a phoneme: its name and one point.
  for (const std::string& item : kvx::test::Named(items, "SYC_PHO"))
    if (item.size() < 20 || item.find('[') == std::string::npos) __builtin_trap();
  return 0;
}

}  // namespace ipri_test
