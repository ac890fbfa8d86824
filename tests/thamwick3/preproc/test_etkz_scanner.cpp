// What the real tkz (with wwt, unt and the readers) makes of a word buffer:
// the cases of data/scans.txt, each scanned on an etkz task of the British
// or the American voice; the output cells with their fields and the input
// word each belongs to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/table_rows.h"
#include "tests/thamwick3/preproc/etkz_run.h"

namespace {

using namespace etkz_test;

TEST(EtkzScanner, EveryCaseOfTheTable) {
  const std::vector<kvx::test::ScanCase> cases = kvx::test::ScanCases(KVX_TEST_DATA_DIR "/scans.txt");
  ASSERT_GE(cases.size(), 60u);
  EtkzTask british(kBritish);
  EtkzTask american(kAmerican);
  ASSERT_TRUE(british.ok() && american.ok());
  for (const kvx::test::ScanCase& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.input);
    EtkzTask& task = c.tag == "us" ? american : british;
    EXPECT_EQ(task.scan(cp1252(c.input)), c.lines);
  }
}

}  // namespace
