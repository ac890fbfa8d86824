// The engine the unit-selection fuzz targets keep for all their inputs: an
// input that switches the voice, stops in mid-word or interrupts a task
// leaves nothing to the next one, so each script's items are those of a
// fresh engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tessara/support/us_bench.h"

namespace {

using us_test::Item;
using us_test::Options;
using us_test::Result;
using us_test::Voice;

const std::vector<Voice> kVoices = {Voice{"v1", "us_diphone.txt"}, Voice{"v2", "us_diphone.txt"}};
const std::string kWord = "HLP word=ba xsc=ba\nPHO b 100 : 40 0 0 : 40 0 0\nPHO a 100 : 40 0 0 : 40 0 0\n";

TEST(ReusedUsEngine, EachScriptRunsAsOnAFreshEngine) {
  Options options;
  options.modules = "pro2pro selection";
  Options interrupted = options;
  interrupted.interrupt_after = 3;
  interrupted.interrupt_code = 1;
  const struct {
    const char* name;
    std::string script;
    const Options* options;
  } cases[] = {
      {"voice switched", "VOX v2\n" + kWord + "SIL 5\n", &options},
      {"a word cut off", "HLP word=ba xsc=ba\nPHO b 100 : 40 0 0 : 40 0 0\n", &options},
      {"interrupted", kWord + kWord + "SIL 5\n", &interrupted},
      {"plain", kWord + "SIL 5\n", &options},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      const std::vector<Item> script = us_test::parse_script(c.script);
      const Result fresh = us_test::run(kVoices, script, *c.options);
      const Result kept = us_test::run_reused(kVoices, script, *c.options);
      ASSERT_TRUE(kept.started) << kept.log;
      EXPECT_EQ(us_test::joined(kept.items), us_test::joined(fresh.items)) << c.name << ", round " << round;
    }
  }
}

}  // namespace
