// What the real tkz (with wwt, unt and the readers) makes of a word buffer:
// the cases of data/scans.txt, each scanned on an etkz task of the British
// or the American voice; the output cells with their fields and the input
// word each belongs to.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/thamwick3/preproc/etkz_run.h"

namespace {

using namespace etkz_test;

// A case: its name, the voice, the word buffer (UTF-8), the cells.
struct ScanCase {
  std::string name;
  std::string voice = kBritish;
  std::string buffer;
  std::vector<std::string> cells;
};

// "= name" opens a case, "@ us" makes it American, "< text" is the word
// buffer (a blank is added after it, as the word hook does), "> fields" is
// one output cell.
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
    if (line[0] == '@') cases.back().voice = rest == "us" ? kAmerican : kBritish;
    if (line[0] == '<') cases.back().buffer = rest + " ";
    if (line[0] == '>') cases.back().cells.push_back(rest);
  }
  return cases;
}

TEST(EtkzScanner, EveryCaseOfTheTable) {
  const std::vector<ScanCase> cases = read_cases(KVX_TEST_DATA_DIR "/scans.txt");
  ASSERT_GE(cases.size(), 60u);
  EtkzTask british(kBritish);
  EtkzTask american(kAmerican);
  ASSERT_TRUE(british.ok() && american.ok());
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.buffer);
    EtkzTask& task = c.voice == kAmerican ? american : british;
    EXPECT_EQ(task.scan(cp1252(c.buffer)), c.cells);
  }
}

}  // namespace
