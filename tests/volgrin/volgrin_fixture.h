// A small data set of the Russian module written into a folder, with the
// resource file that names it (Syc.Russkij.DataDir): every file the module
// loads, each within its format and limits, so that a channel opens. The
// tests change or remove single files of it to see each refusal. Text
// files are DOS code page 866 (0xB3 and 0xBA the column separators).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tests/bench/temp_dir.h"

namespace volgrin_test {

// The files of the set by name (bytes).
std::map<std::string, std::string> DataSet();

// The duration table of n entries (4 heading lines, n table lines, a
// closing line).
std::string Durations(int entries);
// d.ind of n entries and the final value.
std::string DictIndex(int entries, uint16_t final_value);

// Writes the files (the set, with files changed or left out by the
// caller) into dir's folder "data" and the resource file; returns the
// resource file's path.
std::string WriteDataSet(const kvx::test::TempDir& dir, const std::map<std::string, std::string>& files);

}  // namespace volgrin_test
