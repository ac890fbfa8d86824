// What the build steps of the language lexicons share: the text helpers of
// their CSV readers and their program's main (read the source, build, write
// the result through a temporary file).
#pragma once

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lexsource {

// The text without its leading and trailing blanks, tabs and carriage
// returns.
inline std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The text cut at the separator into at most max_parts parts (the last
// keeps the rest).
inline std::vector<std::string_view> split(std::string_view s, char separator, size_t max_parts) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < max_parts) {
    const size_t at = s.find(separator);
    if (at == std::string_view::npos) break;
    parts.push_back(s.substr(0, at));
    s.remove_prefix(at + 1);
  }
  parts.push_back(s);
  return parts;
}

// A build step's source text to the file's text, or false with the first
// fault in error.
using Build = std::function<bool(const std::string& source, std::string* out, std::string* error)>;

// PROGRAM SOURCE OUT: builds OUT from SOURCE. 0, or 1 after saying why (2
// for a wrong command line).
inline int build_main(int argc, char** argv, const char* program, const Build& build) {
  if (argc != 3) {
    std::cerr << "usage: " << program << " SOURCE.csv OUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << program << ": cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  std::string text;
  std::string error;
  if (!build(source.str(), &text, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  const std::string temporary = std::string(argv[2]) + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << program << ": cannot write " << argv[2] << "\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}

}  // namespace lexsource
