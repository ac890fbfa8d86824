// The fuzz body of the Italian chain: random Windows-1252 text through the
// front end, the pre-processor, the tagger, the transcriber and the
// prosody on an Italian voice; every phoneme item must be well formed.
// Shared by the fuzz target and the test that replays its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "tests/bench/reused_chain.h"

namespace ipri_test {

// The recorder's text form of a phoneme: its label, then its two values
// and at least one point; or the label alone, for a record without points
// (what a \proso entry without numbers gives).
inline bool WellFormedPhoneme(const std::string& item) {
  static const std::regex form(R"(SYC_PHO +[^ \[]{1,2} *(\[ *-?\d+,-?\d+\]( +\d+ \[ *-?\d+,-?\d+\])+)?)");
  return std::regex_match(item, form);
}

inline int FuzzChain(const uint8_t* data, size_t size) {
  constexpr size_t kMaxBytes = 4096;
  if (size > kMaxBytes) size = kMaxBytes;
  const kvx::test::ChainRun run = kvx::test::RunReusedChain(
      {"predoc ini ippi ieti ipho ipri", "it1", "", {"-r", KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"}},
      {kvx::test::Text(std::string(reinterpret_cast<const char*>(data), size)), kvx::test::Flush()});
  if (!run.started) __builtin_trap();
  for (const std::string& item : kvx::test::Named(run.items, "SYC_PHO"))
    if (!WellFormedPhoneme(item)) __builtin_trap();
  return 0;
}

}  // namespace ipri_test
