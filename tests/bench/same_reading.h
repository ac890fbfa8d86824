// Written forms that must read as the same sentence spelled out in words:
// a table of rows "written | spelled out" (table_rows.h), each side read
// by the same chain. Comparing the two chain outputs, instead of a
// transcription written by hand, lets the chain's own letter-to-sound
// errors cancel: a row fails only where the written form is read as other
// words (a number that changes, a word said twice, a sentence cut short).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/bench/table_rows.h"

namespace kvx::test {

// A reading of a text by a chain, in a form where two texts read alike
// compare equal (phone labels and pauses, say, without their timing).
using ReadingOf = std::function<std::string(const std::string& text)>;

// The rows of the table whose two sides read differently, each with both
// readings; empty when every row reads alike. A row without two fields
// is reported as malformed, and a side that reads as nothing (a chain that
// did not start or said nothing) as such, so that two silent runs never
// pass for the same reading.
inline std::string DifferentReadings(const std::string& table_path, const ReadingOf& read) {
  std::string report;
  const std::vector<std::vector<std::string>> rows = TableRows(table_path);
  if (rows.empty()) return "no rows in " + table_path + "\n";
  for (const std::vector<std::string>& row : rows) {
    if (row.size() != 2) {
      report += "malformed row: " + row.front() + "\n";
      continue;
    }
    const std::string written = read(row[0]);
    const std::string spelled = read(row[1]);
    if (written.empty() || spelled.empty()) {
      report += "\"" + row[written.empty() ? 0 : 1] + "\" reads as nothing\n";
      continue;
    }
    if (written == spelled) continue;
    report += "\"" + row[0] + "\"\n  reads   " + written + "\n\"" + row[1] + "\"\n  reads   " + spelled + "\n";
  }
  return report;
}

}  // namespace kvx::test
