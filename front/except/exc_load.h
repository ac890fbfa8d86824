// The loader of user exception dictionaries.
//
// Dictionary file (text read with fgetuns; a coding tag on the first line
// names its coding), one exception per line:
//   words : [/i] code [(categories)]
// one to five words separated by blanks or tabs, a colon, the optional
// option "/i" (a case-insensitive entry, stored in lower case), then the
// code: phonetic parts in square brackets or replacement parts in angle
// brackets, separated by "##", one part per word; then optionally the
// categories in parentheses, one per word. Faulty lines are reported and
// skipped; of two entries with the same words the first is kept.
//
// The dictionary (layout in exc_dict.h) goes to static data, or with -H to
// a heap block of the task that reads it again at every open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

// Line buffer of the loader: a longer physical line ends the reading.
inline constexpr int EXC_LINE_SIZE = 1024;

// Where the loader puts a dictionary: zeroed blocks at offsets (multiples
// of 4, never 0) from one base.
class ExcStore {
 public:
  // A new zeroed block; 0 when it cannot be had.
  virtual int32_t reserve(size_t size) = 0;
  // The address of an offset (valid until the next reserve).
  virtual uint8_t* at(int32_t offset) = 0;

 protected:
  ~ExcStore() = default;
};

// A dictionary in a heap block of its own.
class ExcHeapStore final : public ExcStore {
 public:
  int32_t reserve(size_t size) override;
  uint8_t* at(int32_t offset) override { return m_bytes.data() + offset; }
  const uint8_t* base() const { return m_bytes.data(); }
  void clear() { std::vector<uint8_t>().swap(m_bytes); }

 private:
  std::vector<uint8_t> m_bytes;
};

// Reads the dictionary file at path into the store; header receives the
// offset of the dictionary's header. 1, or 0 after a reported failure.
int exc_build(SycProcess* engine, const char* path, ExcStore& store, int32_t* header);

// The loader run by SycLoadStad (a SycStadLoader): builds the dictionary of
// the file the record names in the record's segment. 1 when loaded (state
// 2), else 0 (state 4).
int exc_load(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
