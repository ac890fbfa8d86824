// The bounds the fuzz bodies of the language pre-processors check on their
// readers and unit scanners, whatever the bytes: a reading into a 1024-byte
// buffer stays below 1020 characters, and the unit scanner stays within its
// 1024 bytes and consumes no more than it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvx::test {

// A reader: writes the reading of text into out (capacity bytes).
using Reader = std::function<int(char* out, size_t capacity, const char* text)>;
// A unit scanner: writes the reading of the unit at the start of text into
// out and the characters it took into *consumed.
using UnitReader = std::function<void(char* out, size_t capacity, const char* text, int* consumed)>;

// The fuzz bytes as scanner text: a NUL becomes a blank.
inline std::string BlankedText(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}

// Whether every reading of text stays below its bound, the unit scanner's
// included.
inline bool ReadingsStayBounded(std::initializer_list<Reader> readers, const UnitReader& unit_reader,
                                const std::string& text) {
  for (const Reader& read : readers) {
    std::vector<char> out(1024, '\0');
    read(out.data(), out.size(), text.c_str());
    if (strnlen(out.data(), out.size()) >= 1020) return false;
  }
  std::vector<char> unit(1024, '\0');
  int consumed = 0;
  unit_reader(unit.data(), unit.size(), text.c_str(), &consumed);
  return strnlen(unit.data(), unit.size()) < 1024 && consumed >= 0 && consumed <= static_cast<int>(text.size());
}

}  // namespace kvx::test
