// Reading the sources of the Russian data set (see vdb_source.h).
#include "volgrin/databuild/vdb_source.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "global/lib_ucs/ucs_utf8.h"

namespace vdb {

Source::Source(const std::string& dir, const std::string& name) : m_name(name) {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  if (!in) throw Refusal(name + ": cannot be read");
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string cp866;
    if (!ucs_utf8_to_cp866(line, &cp866)) refuse(number, "a character that code page 866 lacks");
    m_lines.push_back({number, cp866});
  }
}

std::vector<SourceLine> Source::content() const {
  std::vector<SourceLine> kept;
  for (const SourceLine& line : m_lines) {
    if (line.text.find_first_not_of(' ') == std::string::npos || line.text[0] == '#') continue;
    kept.push_back(line);
  }
  return kept;
}

void Source::refuse(int line, const std::string& reason) const {
  // Line 0: the source as a whole.
  throw Refusal(m_name + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason);
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

bool parse_int(const std::string& word, long low, long high, long* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *value = v;
  return true;
}

std::string shown(const std::string& cp866) { return ucs_cp866_to_utf8(cp866); }

void put_le16(std::string* out, uint16_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}

}  // namespace vdb
