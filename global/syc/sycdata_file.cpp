/*
 * Reads, writes and checks a file made of a 16-byte little-endian header, two segments and a
 * closing signature. Transfers are positional, so they neither use nor move the descriptor's own
 * file offset, and the parts can be written in any order. For reading, the checks build on each
 * other: dat_layout_valid bounds the decoded header against the file size, then dat_segment_valid
 * walks the record chain inside a segment already in memory.
 */
#include "global/syc/sycdata_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/byteio.h"
#include "global/syc/sycdata.h"

namespace kvx {
namespace {

constexpr size_t kPiece = 4096;

// Moves size bytes at a file offset in pieces of at most 4096 bytes with
// pread or pwrite; true when every byte moved.
template <typename Buffer, typename Io>
bool transfer_all_at(int fd, uint64_t offset, Buffer* data, size_t size, Io io) {
  while (size > 0) {
    const size_t n = std::min(size, kPiece);
    const ssize_t done = io(fd, data, n, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    // Zero from pread means end of file; failing here keeps a short file from looping forever.
    if (done <= 0) return false;
    data += done;
    offset += static_cast<uint64_t>(done);
    size -= static_cast<size_t>(done);
  }
  return true;
}

bool write_all_at(int fd, uint64_t offset, const uint8_t* data, size_t size) {
  return transfer_all_at(fd, offset, data, size, ::pwrite);
}

bool write_zeros_at(int fd, uint64_t offset, size_t size) {
  static const uint8_t zeros[kPiece] = {};
  while (size > 0) {
    const size_t n = std::min(size, kPiece);
    if (!write_all_at(fd, offset, zeros, n)) return false;
    offset += n;
    size -= n;
  }
  return true;
}

}  // namespace

void dat_encode_header(uint8_t out[16], const DatLayout& layout) {
  put_le32(out, layout.size[0]);
  put_le32(out + 4, layout.size[1]);
  put_le32(out + 8, layout.offset[0]);
  put_le32(out + 12, layout.offset[1]);
}

DatLayout dat_decode_header(const uint8_t in[16]) {
  return DatLayout{{get_le32(in), get_le32(in + 4)}, {get_le32(in + 8), get_le32(in + 12)}};
}

bool dat_layout_valid(const DatLayout& layout, uint64_t file_size) {
  // Must come first: the subtraction below would wrap on a smaller file.
  if (file_size < SYC_STAD_HEADER_SIZE + SYC_STAD_SIGNATURE_LEN) return false;
  const uint64_t data_end = file_size - SYC_STAD_SIGNATURE_LEN;
  for (int i = 0; i < 2; ++i) {
    // Widened to 64 bits so the sum below cannot wrap: 0xFFFFFFFC + 8 would be 4 in 32 bits.
    const uint64_t offset = layout.offset[i];
    const uint64_t size = layout.size[i];
    if (offset < SYC_STAD_HEADER_SIZE || offset % 4 != 0 || size < 4 || size % 4 != 0) return false;
    if (offset + size > data_end) return false;
  }
  // The segments must not overlap.
  const int first = layout.offset[0] <= layout.offset[1] ? 0 : 1;
  // Touching segments pass: 100 bytes at 400 allow the other at 500, not at 496.
  if (uint64_t{layout.offset[first]} + layout.size[first] > layout.offset[1 - first]) return false;
  return dat_end(layout) <= kDatMaxSpan;
}

bool dat_segment_valid(const uint8_t* segment, uint32_t size) {
  if (size < 4) return false;
  uint32_t offset = get_le32(segment);
  // Each record takes 280 bytes, so a longer chain must loop.
  uint32_t budget = size / sizeof(SycStad) + 1;
  while (offset != 0) {
    if (budget-- == 0) return false;
    // The whole record must fit before its path and next link are read.
    if (offset % 4 != 0 || offset < 4 || uint64_t{offset} + sizeof(SycStad) > size) return false;
    const uint8_t* record = segment + offset;
    // Relies on the path being at the start of the record.
    if (std::memchr(record, '\0', SYC_STAD_PATH_SIZE) == nullptr) return false;
    offset = get_le32(record + offsetof(SycStad, next));
  }
  return true;
}

bool dat_write_header(int fd, const DatLayout& layout) {
  uint8_t header[SYC_STAD_HEADER_SIZE];
  dat_encode_header(header, layout);
  return write_all_at(fd, 0, header, sizeof header);
}

bool dat_write_segment(int fd, uint32_t offset, const uint8_t* data, uint32_t held, uint32_t size) {
  // Clipping keeps size - held from wrapping; held 100 with size 160 writes 100 bytes, then 60
  // zeros.
  held = std::min(held, size);
  return write_all_at(fd, offset, data, held) && write_zeros_at(fd, uint64_t{offset} + held, size - held);
}

bool dat_write_signature(int fd, const DatLayout& layout) {
  return write_all_at(fd, dat_end(layout), reinterpret_cast<const uint8_t*>(SYC_STAD_SIGNATURE), SYC_STAD_SIGNATURE_LEN);
}

// On false, out may be partly filled.
bool dat_read_at(int fd, uint64_t offset, uint8_t* out, size_t size) {
  return transfer_all_at(fd, offset, out, size, ::pread);
}

}  // namespace kvx
