// What the real ppg (with wwg, ung and the readers) makes of a word
// buffer: the cases of data/scans.txt, each scanned on a gppg task; the
// output cells with their fields and the input word each belongs to.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/zadedarar/preproc/gppg_run.h"

namespace {

using namespace gppg_test;

// A case: its name, the word buffer (UTF-8), the cells.
struct ScanCase {
  std::string name;
  std::string buffer;
  std::vector<std::string> cells;
};

// "= name" opens a case, "< text" is the word buffer (a blank is added
// after it, as the word hook does), "> fields@n" is one output cell.
std::vector<ScanCase> read_cases(const std::string& path) {
  std::vector<ScanCase> cases;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 2 || line[1] != ' ') continue;
    const std::string rest = line.substr(2);
    if (line[0] == '=') {
      cases.emplace_back();
      cases.back().name = rest;
    }
    if (cases.empty()) continue;
    if (line[0] == '<') cases.back().buffer = rest + " ";
    if (line[0] == '>') cases.back().cells.push_back(rest);
  }
  return cases;
}

TEST(GppgScanner, EveryCaseOfTheTable) {
  const std::vector<ScanCase> cases = read_cases(KVX_TEST_DATA_DIR "/scans.txt");
  ASSERT_GE(cases.size(), 60u);
  GppgTask task;
  ASSERT_TRUE(task.ok());
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.buffer);
    EXPECT_EQ(task.scan(cp1252(c.buffer)), c.cells);
  }
}

}  // namespace
