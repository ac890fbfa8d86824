// What the real ppg (with wwg, ung and the readers) makes of a word
// buffer: the cases of data/scans.txt, each scanned on a gppg task; the
// output cells with their fields and the input word each belongs to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/table_rows.h"
#include "tests/zadedarar/preproc/gppg_run.h"

namespace {

using namespace gppg_test;

TEST(GppgScanner, EveryCaseOfTheTable) {
  const std::vector<kvx::test::ScanCase> cases = kvx::test::ScanCases(KVX_TEST_DATA_DIR "/scans.txt");
  ASSERT_GE(cases.size(), 60u);
  GppgTask task;
  ASSERT_TRUE(task.ok());
  for (const kvx::test::ScanCase& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.input);
    EXPECT_EQ(task.scan(cp1252(c.input)), c.lines);
  }
}

}  // namespace
