// What the codec's loaders share: the number reader of the text files,
// the block they build before it goes into static data, and their reports.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "global/syc/sycdata.h"

namespace cmp {

// A side file read as whitespace-separated numbers with the standard
// conversions.
class TextFile {
 public:
  explicit TextFile(const char* path);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool is_open() const { return m_file != nullptr; }
  bool read_short(int16_t* value);   // "%hd"
  bool read_int(int32_t* value);     // "%d"
  bool read_double(double* value);   // "%lf"
  bool read_float(float* value);     // "%f"
  // The next whitespace-separated word; false at the end of the file or
  // when the word is longer than max characters.
  bool read_word(std::string* word, size_t max);

 private:
  FILE* m_file;
};

// The truncations of the real values the files hold into the integers
// the decoder keeps; values beyond the type saturate, a NaN gives 0.
int16_t trunc16(double value);
int32_t trunc32(double value);

// A block being built in memory: its bytes after the block header, and the
// places that hold offsets relative to those bytes (made segment offsets
// when the block lands).
class BlockBuilder {
 public:
  explicit BlockBuilder(size_t size = 0) : m_bytes(size, 0) {}

  size_t size() const { return m_bytes.size(); }
  void put16(size_t at, int32_t value);
  void put32(size_t at, int32_t value);
  void append8(int32_t value) { m_bytes.push_back(static_cast<uint8_t>(value)); }
  void append16(int32_t value);
  void append32(int32_t value);
  // Writes the offset of byte `target` of the block at `at`.
  void put_offset(size_t at, size_t target);
  int16_t get16(size_t at) const;

  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  const std::vector<size_t>& offsets() const { return m_offsets; }

 private:
  std::vector<uint8_t> m_bytes;
  std::vector<size_t> m_offsets;
};

// The words a loader's messages name its file by.
struct FileNames {
  const char* open;    // " %s file open %s impossible"
  const char* memory;  // "impossible memory allocation for %s"
};

// Reports of a loader: the position line ("error in file %s line %d" with
// the codec's source position), then the step's text. Each returns 0.
int fail_open(SycProcess* engine, const FileNames& names, const char* path, int line);
int fail_memory(SycProcess* engine, const FileNames& names, int line);
int fail_content(SycProcess* engine, const FileNames& names, const char* path, int line, const std::string& reason);
// The position line and a text of its own.
int fail_text(SycProcess* engine, int line, const std::string& text);

// Puts the block into static data behind its header and makes it the
// record's data. 1, or 0 after the memory report.
int store_block(SycProcess* engine, int segment, SycStad* stad, const BlockBuilder& block, const FileNames& names,
                int line);

}  // namespace cmp
