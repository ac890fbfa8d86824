// The cases of a pre-processor's cell-dump table: "= name" opens a case,
// "< text" is a word buffer of it, "> cells" the output of the line before;
// other lines (comments, blank lines) are left out.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace kvx::test {

struct CellLine {
  std::string input;
  std::string cells;
};
struct CellCase {
  std::string name;
  std::vector<CellLine> lines;
};

inline std::vector<CellCase> ReadCellCases(const std::string& path) {
  std::vector<CellCase> cases;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 2 || line[1] != ' ') continue;
    const std::string rest = line.substr(2);
    if (line[0] == '=') cases.push_back(CellCase{rest, {}});
    if (cases.empty()) continue;
    if (line[0] == '<') cases.back().lines.push_back(CellLine{rest, ""});
    if (line[0] == '>' && !cases.back().lines.empty()) cases.back().lines.back().cells = rest;
  }
  return cases;
}

}  // namespace kvx::test
