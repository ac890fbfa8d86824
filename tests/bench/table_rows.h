// The rows of a test table: a text file of one case a line, its fields
// separated by " | "; blank lines and lines starting with "#" are left out.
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

}  // namespace kvx::test
