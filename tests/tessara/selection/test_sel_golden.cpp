// The selection module through the engine: scripted items in
// (data/<case>.txt), the item text out compared with data/<case>.golden
// (KVX_UPDATE_GOLDEN=1 rewrites the golden files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tessara/support/us_bench.h"

namespace {

using us_test::Result;
using us_test::Voice;

struct GoldenCase {
  const char* name;
  std::vector<Voice> voices;
};

std::vector<GoldenCase> cases() {
  return {
      {"voice_change", {Voice{"di", "us_diphone.txt"}, Voice{"po", "us_polyphone.txt"}}},
      {"flush_points", {Voice{"di", "us_diphone.txt"}}},
      {"buffer_limit", {Voice{"di", "us_diphone.txt"}}},
  };
}

class SelGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SelGolden, MatchesItsGoldenFile) {
  const GoldenCase& c = GetParam();
  Result r;
  EXPECT_EQ(us_test::golden_run(KVX_TEST_DATA_DIR, c.name, c.voices, {}, &r), "") << r.log;
}

INSTANTIATE_TEST_SUITE_P(Cases, SelGolden, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
