// A POLYPHONE unit's recorded description in its part's segmentation file
// (.sgm), as the target cost reads it. With D the byte at 1 minus the byte
// at 0 (the description covers phonemes 0 to D):
//   0       u8 first list position b0;   1  u8 b0 + D
//   2       u16 offset of the prosody array: D entries of 6 bytes, entry k
//           the codes of the second half of phoneme k, then of the first
//           half of phoneme k + 1
//   6 + 2k  u16 offset of phoneme k's position record (0: none): byte 0
//           syllable begin, 1 syllable end, 4 an offset o, 4 + o and 5 + o
//           word begin and word end (255: none)
//   8 + 2D  u8 phone count nc, then nc phone indices; phoneme k is entry
//           b0 + k of that list
//   10 + 3D the byte compared with the boundary mark
// Offsets are counted from the description's start. Every read is checked
// against the segmentation data: what lies outside reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>

// The loaded segmentation data of one audio part.
struct SgmData {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

class SgmDescription {
 public:
  SgmDescription(const SgmData& sgm, int32_t offset);

  // The description's first two bytes lie within the data.
  bool valid() const { return m_valid; }
  int span() const { return m_span; }  // D
  // The six codes of prosody entry k; false when the entry is missing.
  bool prosody(int k, const uint8_t** codes) const;
  struct Position {
    uint8_t syllable_begin = 255;
    uint8_t syllable_end = 255;
    uint8_t word_begin = 255;
    uint8_t word_end = 255;
  };
  // Phoneme k's position record; false when it has none.
  bool position(int k, Position* out) const;
  // The phone list's count nc (0 when absent).
  int phone_count() const;
  // The phone of list entry b0 + k, 255 outside the list.
  int phone(int k) const;
  // The boundary byte, -1 when absent.
  int boundary() const;

 private:
  bool readable(size_t at, size_t n) const;
  uint16_t u16(size_t at) const;

  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
  size_t m_start = 0;
  bool m_valid = false;
  int m_first = 0;  // b0
  int m_span = 0;   // D
};
