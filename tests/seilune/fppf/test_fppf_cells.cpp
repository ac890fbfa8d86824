// The real main scanner on a fppf task (data/cells.txt): each case scans
// its lines in turn on one task, so what the scanner keeps across scans
// (the last token's kind and text, the reading mode) carries from line to
// line, and compares the cells of each input word.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/seilune/fppf/fppf_run.h"

namespace {

struct Line {
  std::string input;
  std::string cells;
};
struct Case {
  std::string name;
  std::vector<Line> lines;
};

// "= name" opens a case, "< text" is a word buffer, "> cells" its output.
std::vector<Case> read_cases(const std::string& path) {
  std::vector<Case> cases;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 2 || line[1] != ' ') continue;
    const std::string rest = line.substr(2);
    if (line[0] == '=') cases.push_back(Case{rest, {}});
    if (cases.empty()) continue;
    if (line[0] == '<') cases.back().lines.push_back(Line{rest, ""});
    if (line[0] == '>' && !cases.back().lines.empty()) cases.back().lines.back().cells = rest;
  }
  return cases;
}

TEST(FppfCells, EveryCaseOfTheTable) {
  const std::vector<Case> cases = read_cases(KVX_TEST_DATA_DIR "/cells.txt");
  ASSERT_GE(cases.size(), 9u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fppf_test::FppfTask task;
    ASSERT_TRUE(task.ok());
    for (const Line& line : c.lines) {
      const std::string cells = task.dump(line.input);
      EXPECT_EQ(cells, line.cells) << "\nGOT < " << line.input << "\nGOT > " << cells;
    }
  }
}

}  // namespace
