// Layout of static-data files: the 16-byte header, the checks a file or a
// segment must pass before its contents are used, and the writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvx {

struct DatLayout {
  uint32_t size[2];    // bytes in use of the two segments
  uint32_t offset[2];  // their file offsets
};

// The end of the segment that lies last in the file.
inline uint64_t dat_end(const DatLayout& layout) {
  const uint64_t end0 = uint64_t{layout.offset[0]} + layout.size[0];
  const uint64_t end1 = uint64_t{layout.offset[1]} + layout.size[1];
  return end0 > end1 ? end0 : end1;
}

void dat_encode_header(uint8_t out[16], const DatLayout& layout);
DatLayout dat_decode_header(const uint8_t in[16]);

// Largest segment a file may hold: every offset inside it, and the heap
// blocks handed out beside it, must stay in reach of a 32-bit offset.
inline constexpr uint64_t kDatMaxSpan = (uint64_t{1} << 31) - (uint64_t{64} << 20);

// Checks a header against the size of its file: both segments inside the
// file and before the signature, aligned to 4, at least their first word,
// and small enough to be addressed by 32-bit offsets.
bool dat_layout_valid(const DatLayout& layout, uint64_t file_size);

// Checks the access-record chain of a preloaded segment: every record inside
// the segment, aligned, NUL-terminated path, and no cycle.
bool dat_segment_valid(const uint8_t* segment, uint32_t size);

// Writers of a file at fd, in pieces of at most 4096 bytes; true when every
// byte was written. The header; one segment of size bytes at offset, of
// which the first held bytes come from data and the rest are zeros; the
// signature at the end of the last segment.
bool dat_write_header(int fd, const DatLayout& layout);
bool dat_write_segment(int fd, uint32_t offset, const uint8_t* data, uint32_t held, uint32_t size);
bool dat_write_signature(int fd, const DatLayout& layout);

// Reads size bytes at offset in pieces of at most 4096 bytes. True when all
// were read.
bool dat_read_at(int fd, uint64_t offset, uint8_t* out, size_t size);

}  // namespace kvx
