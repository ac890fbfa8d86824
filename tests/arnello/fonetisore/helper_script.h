// The Italian modules on scripted helper items: each "key=value:..." entry
// becomes an Italian helper item (through the bench's kvxhlp module), each
// entry starting with "SYC_" stays a plain item line, and a SYC_FLUSH ends
// the script. Shared by the tests of ipho and ipri.
#pragma once

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"

namespace ipho_test {

struct HelperRun {
  std::vector<std::string> out;  // the items written, in text form
  std::string log;               // the engine's messages
};

inline HelperRun run_helpers(const std::string& modules, const std::vector<std::string>& helpers,
                             const char* voices) {
  std::vector<std::string> lines;
  for (const std::string& h : helpers) lines.push_back(h.rfind("SYC_", 0) == 0 ? h : "SYC_TXT {hlp " + h + "}");
  lines.push_back("SYC_FLUSH 0");
  kvx::test::EngineBench bench(999, voices, false);
  HelperRun r;
  r.out = bench.RunLines("kvxhlp " + modules, lines);
  r.log = bench.Log();
  return r;
}

}  // namespace ipho_test
