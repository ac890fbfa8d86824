/*
 * Reads a commented CSV table line by line, checking the header and keeping each later row with
 * its line number for line_error.
 */
#include "tools/festvox/csv_lines.h"

namespace kvx::festvox {

bool read_csv_lines(std::istream& in, const std::string& header, std::vector<CsvLine>* rows, std::string* error) {
  rows->clear();
  bool seen_header = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Skipped lines count too, so a row's number matches the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A "#" followed directly by text, as in "#a,b", is not a comment.
    if (line.empty() || line == "#" || line.rfind("# ", 0) == 0) continue;
    if (seen_header) {
      rows->push_back({number, std::move(line)});
      continue;
    }
    if (line != header) {
      *error = line_error({number, line}, "the header is not \"" + header + "\"");
      return false;
    }
    seen_header = true;
  }
  if (!seen_header) *error = "the table has no header";
  return seen_header;
}

std::string line_error(const CsvLine& line, const std::string& why) {
  return "line " + std::to_string(line.number) + ": " + why;
}

}  // namespace kvx::festvox
