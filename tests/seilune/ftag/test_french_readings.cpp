// French texts through the chain (fppf, ftag, file2sp) against the phones a
// French listener expects (data/french_readings.txt): elisions, liaisons,
// numbers in letters and grouped digits, sept, kings' numerals, centimes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/table_rows.h"
#include "tests/seilune/fppf/fppf_run.h"

namespace {

// The phone items of a run, a "+" after a part with marker -1, "#" at a
// phrase mark (a sentence's end).
std::string phones(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    const std::string line = kvx::test::Compact(item);
    if (line.rfind("SYC_SGM PHR", 0) == 0) out += "# ";
    if (line.rfind("SYC_PRO ", 0) != 0) continue;
    const std::string rest = line.substr(8);
    const size_t comma = rest.find(',');
    const std::string text = rest.substr(0, comma);
    const bool goes_on = comma != std::string::npos && rest.compare(comma + 1, 2, "-1") == 0;
    out += text + (goes_on ? "+" : " ");
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(FrenchReadings, EveryRowOfTheTable) {
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  const auto rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/french_readings.txt");
  ASSERT_GE(rows.size(), 20u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 2u) << row[0];
    kvx::test::Script script = fppf_test::words(row[0]);
    script.push_back(fppf_test::flush());
    const kvx::test::ChainRun run = kvx::test::RunChain(fppf_test::chain("fppf ftag file2sp"), script);
    ASSERT_TRUE(run.started) << run.log;
    EXPECT_EQ(phones(run.items), row[1]) << row[0];
  }
  unsetenv("KORVEX_DATA_ROOT");
}

}  // namespace
