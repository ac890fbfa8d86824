// File reading and writing of the English engine's table generators
// (tagrulegen, nlprulegen).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace genfiles {

inline bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

// Writes text unless the file already holds it (the build then sees no
// change).
inline bool write_if_changed(const std::string& path, const std::string& text) {
  std::string old;
  if (read_file(path, &old) && old == text) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace genfiles
