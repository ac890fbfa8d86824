// The lines of a checked-in CSV table (label tables, stand-in lists):
// blank lines, and lines that are "#" or start with "# ", are comments; the
// first other line is the header, the rest are rows. A CR before a line's
// end is dropped.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace kvx::festvox {

struct CsvLine {
  int number = 0;   // in the file, from 1
  std::string text;
};

// The rows after the header; false with the reason when the first line is
// not header, or there is none.
bool read_csv_lines(std::istream& in, const std::string& header, std::vector<CsvLine>* rows, std::string* error);

// "line N: why".
std::string line_error(const CsvLine& line, const std::string& why);

}  // namespace kvx::festvox
