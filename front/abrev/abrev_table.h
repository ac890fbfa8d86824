// The abbreviation table of one language: its loader, which reads an
// abbreviation file into static data, and the view through which the
// module looks abbreviations up.
//
// Abbreviation file (text read with fgetuns: "//" comments, continued
// lines, blank lines skipped; a coding tag on the first line names its
// coding): a line is the abbreviation (up to the first blank or tab), blanks
// and tabs, then the expansion (up to the next tab or the end of the line),
// and after that tab the entry's kind (up to the next tab): "unit" marks a
// unit of measure, which a number before it leaves to the language's
// pre-processor; "end" an abbreviation whose full stop may also end the
// sentence (etc.), given back when a capital or nothing follows
// (abrev_expand.h). A line that begins with "***" ends the table.
//
// Table in static data (all numbers u32 little-endian, offsets from the
// segment base):
//   header   offset of the index table, number of entries n
//   strings  per entry the abbreviation, its expansion and its kind ("" for
//            none), each NUL-ended, in the engine's coding
//   index    n offsets of the abbreviations, sorted by strcmp; equal
//            abbreviations keep the order of the file
#pragma once

#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

inline constexpr int ABREV_HEADER_SIZE = 8;
// Line buffer of the loader: a longer physical line ends the reading.
inline constexpr int ABREV_LINE_SIZE = 1024;

// The loader run by SycLoadStad (a SycStadLoader): builds the table of the
// file the record names. 1 when loaded, else 0.
int abrev_load(SycProcess* engine, int segment, SycStad* stad, intptr_t user);

// The kind that marks a unit of measure.
inline constexpr const char* ABREV_KIND_UNIT = "unit";
// The kind that marks an abbreviation whose full stop may end a sentence.
inline constexpr const char* ABREV_KIND_SENTENCE_END = "end";

// An entry found in a table: its expansion (null: none), whether it is a
// unit of measure and whether its full stop may end a sentence.
struct AbrevEntry {
  const char* expansion;
  bool unit;
  bool ends_sentence;
};

// A loaded table, read in place.
class AbrevTable {
 public:
  // Binds the table whose header lies at an offset of the view; false (and
  // the table stays empty) when preloaded data do not hold a whole table.
  bool bind(const SycStadView& view, int64_t header);
  bool bound() const { return m_view.base != nullptr; }
  uint32_t count() const { return m_count; }

  // The entry of an abbreviation ({null, false, false} when there is none). Of
  // equal abbreviations the first of the file wins.
  AbrevEntry entry(const char* key) const;
  // The expansion of an abbreviation, or null.
  const char* find(const char* key) const { return entry(key).expansion; }

 private:
  const char* abbreviation(uint32_t i) const;
  bool holds_entries() const;

  SycStadView m_view{nullptr, 0};
  const uint8_t* m_index = nullptr;
  uint32_t m_count = 0;
};
