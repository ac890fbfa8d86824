// The readable sources of the Russian data set: UTF-8 text files read line
// by line, written in DOS code page 866. A source that breaks a limit of
// the file it becomes is refused with its file, line and reason.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vdb {

// A refused source: "file:line: reason".
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SourceLine {
  int number;        // 1-based line number in the source
  std::string text;  // the line in code page 866, line end removed
};

class Source {
 public:
  // Reads dir/name; every line converted to code page 866 (a character the
  // code page lacks refuses the source).
  Source(const std::string& dir, const std::string& name);

  const std::string& name() const { return m_name; }
  const std::vector<SourceLine>& lines() const { return m_lines; }
  // The lines that are neither empty nor comments ("#" first).
  std::vector<SourceLine> content() const;
  [[noreturn]] void refuse(int line, const std::string& reason) const;

 private:
  std::string m_name;
  std::vector<SourceLine> m_lines;
};

// Blank-separated words of a line.
std::vector<std::string> words(const std::string& line);
// A decimal integer (the whole word) within [low, high]; false otherwise.
bool parse_int(const std::string& word, long low, long high, long* value);
// The number of characters of a code page 866 text (one byte each).
inline size_t chars(const std::string& cp866) { return cp866.size(); }
// UTF-8 of a code page 866 text, for messages.
std::string shown(const std::string& cp866);

// The files written so far, by name (bytes).
struct Output {
  std::vector<std::pair<std::string, std::string>> files;
  void add(const std::string& name, std::string bytes) { files.emplace_back(name, std::move(bytes)); }
};

void put_le16(std::string* out, uint16_t value);

}  // namespace vdb
