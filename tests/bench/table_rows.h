// The rows of a test table: a text file of one case a line, its fields
// separated by " | "; blank lines and lines starting with "#" are left out.
// And the cases of a scanner table, a case on several lines.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace kvx::test {

inline std::vector<std::vector<std::string>> TableRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
      const size_t bar = line.find(" | ", at);
      fields.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
      if (bar == std::string::npos) break;
      at = bar + 3;
    }
    rows.push_back(fields);
  }
  return rows;
}

// A case of a scanner table: "= name" opens it, "@ tag" gives it a tag
// (a voice, say), "< text" is its input (a blank is added after it, as the
// word hook does), each "> line" one expected line; any other line is a
// comment.
struct ScanCase {
  std::string name;
  std::string tag;
  std::string input;
  std::vector<std::string> lines;
};

inline std::vector<ScanCase> ScanCases(const std::string& path) {
  std::vector<ScanCase> cases;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 2 || line[1] != ' ') continue;
    const std::string rest = line.substr(2);
    if (line[0] == '=') cases.push_back(ScanCase{rest, "", "", {}});
    if (cases.empty()) continue;
    if (line[0] == '@') cases.back().tag = rest;
    if (line[0] == '<') cases.back().input = rest + " ";
    if (line[0] == '>') cases.back().lines.push_back(rest);
  }
  return cases;
}

}  // namespace kvx::test
