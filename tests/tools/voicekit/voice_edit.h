// Edits of a written voice for the validator's tests: text replacements and
// little-endian words patched in binary files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/byteio.h"

namespace voice_edit {

// Each edit reads the whole file into memory, changes it and writes it back, in binary mode so
// that no byte is translated. A file that cannot be opened reads as an empty string, which the
// text and word edits then report as a missing piece or an offset beyond the end.
inline std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Replaces the first occurrence of from (which must be there).
inline void replace(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = read(path);
  const size_t at = text.find(from);
  // A failed ASSERT returns from this helper only: the file stays as it was and the calling test
  // goes on.
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  text.replace(at, from.size(), to);
  write(path, text);
}

inline void put16(const std::string& path, size_t offset, int value) {
  std::string bytes = read(path);
  ASSERT_LE(offset + 2, bytes.size()) << path;
  // Only the low 16 bits are kept, so -2 is stored as the bytes FE FF.
  kvx::put_le16(&bytes[offset], static_cast<uint16_t>(static_cast<int16_t>(value)));
  write(path, bytes);
}

inline void put32(const std::string& path, size_t offset, int32_t value) {
  std::string bytes = read(path);
  ASSERT_LE(offset + 4, bytes.size()) << path;
  kvx::put_le32(&bytes[offset], static_cast<uint32_t>(value));
  write(path, bytes);
}

inline int32_t get32(const std::string& path, size_t offset) {
  const std::string bytes = read(path);
  // An offset beyond the end gives 0, which looks the same as a stored zero.
  return offset + 4 <= bytes.size() ? kvx::get_le32s(&bytes[offset]) : 0;
}

// A size larger than the file extends it with zero bytes instead of cutting it.
inline void truncate(const std::string& path, size_t size) { std::filesystem::resize_file(path, size); }

inline void copy_folder(const std::string& from, const std::string& to) {
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

}  // namespace voice_edit
