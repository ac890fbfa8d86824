// A user exception dictionary in memory: its layout, its hash and its
// look-up.
//
// Layout (static data; numbers u32 little-endian, every position an offset
// from the segment base):
//   header      offset of the max-words word, offset of the hash table (0
//               when the dictionary has no entry)
//   max-words   the largest number of words of one entry (0: no entry)
//   strings     the entries one after the other: the words joined by single
//               blanks and NUL, the code string and NUL, zero bytes up to a
//               multiple of 4, then the chain link (0 ends the chain, else
//               the offset of the next entry of the chain)
//   hash table  size n, then n chain heads (0: empty chain); each chain is
//               sorted by strcmp of the words
// The layout and the hash are a file format: a dictionary may be saved in a
// static-data file and mapped again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

inline constexpr int EXC_HEADER_SIZE = 8;
inline constexpr int EXC_MAX_WORDS = 5;  // words of one entry

// The hash of the first length bytes of s modulo n (n > 0): the bits of s,
// taken from the most significant bit of s[0] on, are pushed into h while h
// stays below n, and h is reduced modulo n whenever it reaches n.
uint32_t exc_hash(const char* s, size_t length, uint32_t n);

// The hash table size for c entries (c > 0): the smallest prime p with
// c * 10 / 8 < p < floor(c * 1.5); when there is none, floor(c * 1.5).
uint32_t exc_table_size(uint32_t c);

// The byte offset of the chain link of the entry at offset whose two
// strings have the given lengths (terminators not counted).
inline int64_t exc_link_offset(int64_t offset, size_t words_length, size_t code_length) {
  const int64_t end = offset + static_cast<int64_t>(words_length + code_length + 2);
  return (end + 3) & ~int64_t{3};
}

// The offset of the chain link of the entry at offset whose strings start
// at entry.
int64_t exc_entry_link(int64_t offset, const char* entry);

// A loaded dictionary, read in place.
class ExcDictionary {
 public:
  // Binds the dictionary whose header lies at an offset of the view; false
  // (and the dictionary stays empty) when preloaded data do not hold a
  // whole dictionary.
  bool bind(const SycStadView& view, int64_t header);
  bool bound() const { return m_view.base != nullptr; }
  uint32_t max_words() const { return m_max_words; }
  uint32_t table_size() const { return m_size; }

  // The code string of the entry whose words equal `words`, or null. With
  // case_flag set only an entry whose code begins with the option "/i" (or
  // "/I") counts.
  const char* lookup(const char* words, int case_flag) const;

  // The chain head of slot h (h < table_size()), and the next entry of an
  // entry; 0 ends a chain. words_of gives an entry's words.
  uint32_t head(uint32_t h) const;
  uint32_t next(uint32_t entry) const;
  const char* words_of(uint32_t entry) const;

 private:
  bool holds_chains() const;

  SycStadView m_view{nullptr, 0};
  const uint8_t* m_table = nullptr;  // the chain heads
  uint32_t m_size = 0;
  uint32_t m_max_words = 0;
};

// The look-up of the exception module: the code string of the entry, or
// null (see ExcDictionary::lookup).
const char* exc_lookup(const ExcDictionary& dictionary, const char* words, int case_flag);
