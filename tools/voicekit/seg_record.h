// Segmentation records of a `.seg` file, in the two forms the regulator
// reads (little-endian):
//
// Plain record, 2112 bytes:
//   16 i32 first 512-byte block of the unit's signal (32-byte frame for coding 80)
//   20 i32 last block of the signal
//   28 i32 position of the middle mark        32 i32 position of the last mark
//   36 i32 index of the first mark            40 i32 index of the middle mark
//   44 i32 index of the last mark             60 i32 number of marks
//   64 256 x (i32 position, i32 voiced)       the other words 0
//
// Compressed record (its length is the distance to the next unit's offset):
//   0 i32 byte offset of the signal in `.ana`
//   4 i32 byte offset past the signal; negative when the last mark is unvoiced
//   8 i16 2, negative when the first mark is unvoiced (the run words start
//     at byte 10 + 2 x 2; 12 + 2 x 2 for coding 80, which has a lead at 14)
//   10 i16 e, the number of inner marks      12 i16 middle mark index - 1
//   then the run words: r >= 0 is followed by r words v, each a mark |v|
//   samples after the previous one, voiced when v >= 0; r < 0 stands for -r
//   unvoiced marks rate / 100 samples apart. Mark 0 is at position 0, mark
//   e + 1 on the last sample of the signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/voicekit/voice.h"

namespace kvx::voicekit {

inline constexpr size_t kSegRecordSize = 2112;
inline constexpr int kSegMaxMarks = 256;
inline constexpr size_t kPlainBlock = 512;   // signal block of a plain record
inline constexpr size_t kFrameBlock = 32;    // coded frame of coding 80

// A record as the regulator sees it once expanded.
struct SegUnit {
  int32_t start = 0;    // plain: first block; compressed: first signal byte
  int32_t end = 0;      // plain: last block; compressed: byte past the signal
  int first = 0;        // mark indices
  int middle = 0;
  int last = 0;
  std::vector<Mark> marks;   // marks 0..last
  int bad_voicing = -1;      // plain: first mark whose voiced word is not 0 or 1
};

// The plain record of a unit whose signal occupies blocks first..last_block.
// The unit must have 1 to 256 marks.
std::string encode_plain(const Unit& unit, int32_t first_block, int32_t last_block);

// The compressed record of a unit whose signal occupies bytes
// [start, end) of its `.ana`; false (with the reason) when the unit cannot
// be written in that form (first mark not at 0, middle mark 0, a period
// beyond 32767 samples, more than 256 marks). With frames (coding 80),
// start is the unit's first frame, end its last mark plus its lead, and the
// record carries the unit's lead.
bool encode_compressed(const Unit& unit, int32_t start, int32_t end, int rate, std::string* record,
                       std::string* reason, bool frames = false);

bool decode_plain(const uint8_t* record, SegUnit* unit);

// Expands a compressed record of size bytes; bytes_per_sample (1 or 2)
// gives the last position from the signal's length. False (with the
// reason) when the record does not hold what its counts announce.
bool decode_compressed(const uint8_t* record, size_t size, int rate, int bytes_per_sample, bool frames,
                       SegUnit* unit, std::string* reason);

}  // namespace kvx::voicekit
