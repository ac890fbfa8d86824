// The real main scanner on a pnld task (data/cells.txt): each case scans
// its lines in turn on one task, so what the scanner keeps across scans
// (the reading mode) carries from line to line, and compares the cells of
// each input word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/cell_cases.h"
#include "tests/lowmarsh/preproc/pnld_run.h"

namespace {

TEST(PnldCells, EveryCaseOfTheTable) {
  const std::vector<kvx::test::CellCase> cases = kvx::test::ReadCellCases(KVX_TEST_DATA_DIR "/cells.txt");
  ASSERT_GE(cases.size(), 20u);
  for (const kvx::test::CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    pnld_test::PnldTask task;
    ASSERT_TRUE(task.ok());
    for (const kvx::test::CellLine& line : c.lines) {
      const std::string cells = task.dump(line.input);
      EXPECT_EQ(cells, line.cells) << "\nGOT < " << line.input << "\nGOT > " << cells;
    }
  }
}

}  // namespace
