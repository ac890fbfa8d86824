// One fuzz input through the Russian chain rppr and volgrin with the
// module's own sentence stages, on the build's data set: the bytes (a NUL
// becomes a blank) are a Windows-1251 text item, then a flush. Whatever
// the text (digit runs, hyphens, capitals, "<", ">", "&", commands),
// nothing may crash and every phoneme item holds at most three points.
// Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/bench/reused_chain.h"
#include "tests/volgrin/volgrin_run.h"

namespace volgrin_text_fuzz {

inline int SpeakBytes(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  kvx::test::ChainSetup setup = volgrin_test::chain_setup(KVX_VOLGRIN_DATA "/rsrc.dsc", "rppr volgrin");
  setup.record = SYC_PHO;  // the only items read below
  const kvx::test::ChainRun run = kvx::test::RunReusedChain(setup, {{SYC_TXT, 0, text}, kvx::test::Flush()});
  if (!run.started) return 1;
  for (const std::string& item : run.items) {
    int points = 0;
    for (char c : item) points += c == '[' ? 1 : 0;
    if (points > 4) return 1;  // the start pitch and at most three points
  }
  return 0;
}

}  // namespace volgrin_text_fuzz
