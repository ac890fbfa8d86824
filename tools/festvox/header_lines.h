// The ASCII headers of the EST files inside a festvox group file: a first
// line naming the file kind, then "Key value" lines up to an end line.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace kvx::festvox {

class HeaderLines {
 public:
  // Reads the header at the start of data: the first line must be first,
  // and the header ends with the line end (at most 64 KiB in all). False
  // with the reason otherwise.
  bool read(std::string_view data, std::string_view first, std::string_view end, std::string* error);

  // Bytes of the header, its end line included.
  size_t size() const { return m_size; }
  // The value of a key (the rest of its line after the first blank), or
  // null. The first line of a key counts.
  const std::string* value(const std::string& key) const;
  // The key's value as a decimal number within [low, high]; false with the
  // reason when it is missing, not a number or out of range.
  bool number(const std::string& key, long low, long high, long* out, std::string* error) const;

 private:
  std::map<std::string, std::string> m_values;
  size_t m_size = 0;
};

// Reads a decimal number that is the whole of text; false when it is not.
bool parse_number(std::string_view text, long* out);

}  // namespace kvx::festvox
