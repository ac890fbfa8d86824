// Address region of static data: a reserved range of address space that
// holds mapped or attached segments at its start and hands out heap blocks
// from the rest.
//
// Offsets into static data are 32-bit and relative to a segment base, so
// every block an engine hands out beside a segment must lie within 2 GiB of
// that base. A region reserves such a range (no memory is committed until a
// block needs it) and carves blocks from it with its own allocator, whose
// bookkeeping lives outside the region so that a module overrunning a block
// cannot corrupt it. All calls are thread-safe: the region of a mapped
// `.dat` file is shared by every engine of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace kvx {

struct StadImage;

// The system's page size: segments are attached and heap blocks start on
// page boundaries.
size_t stad_page_size();

// value rounded up to a multiple of unit.
inline size_t stad_round_up(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

class StadRegion {
 public:
  // Address span of a region: every offset from a base near its start fits
  // in a signed 32-bit number.
  static constexpr size_t kReach = size_t{1} << 31;

  // Reserves kReach bytes of address space; null when the system refuses.
  static std::unique_ptr<StadRegion> Reserve();
  ~StadRegion();
  StadRegion(const StadRegion&) = delete;
  StadRegion& operator=(const StadRegion&) = delete;

  uint8_t* start() const { return m_start; }

  // Maps length bytes of a file read-only at the region's start. errno is
  // set on failure.
  bool MapFile(int fd, size_t length);
  // Attaches a shared-memory segment at the given page-aligned offset
  // (read-only or read-write); the segment's address, or null (errno set).
  uint8_t* AttachShm(int shmid, size_t offset, bool read_only);
  // Heap blocks start at this offset (rounded up to a page) and above.
  void SetHeapStart(size_t offset);

  // A block of size bytes whose address minus base is a multiple of
  // alignment (a power of two; at least 16 is always honoured); null when
  // the region is full. When used is given it receives how many of the
  // block's first bytes an earlier block may have written: the rest was
  // never handed out and reads as zero.
  void* Allocate(size_t size, size_t alignment, const uint8_t* base, size_t* used = nullptr);
  // A block that maps the shared image read-only, page-aligned; it takes
  // over the caller's user of the image (released when the block is
  // freed). Null when the region is full or the mapping fails (the user
  // stays the caller's).
  void* MapImage(StadImage* image);
  // Frees a block handed out by Allocate or MapImage; false when p is no
  // such block.
  bool Free(void* p);
  // Makes every block read-only from now on (a region whose content is
  // built and then only read); false when the system refuses (errno set).
  bool Seal();
  // True when p is a live block of this region.
  bool Owns(const void* p) const;
  size_t LiveBlocks() const;
  // Bytes of heap handed out so far (freed blocks included).
  size_t HeapBytes() const;

 private:
  explicit StadRegion(uint8_t* start) : m_start(start) {}

  struct Chunk {
    size_t offset;
    size_t size;
    StadImage* image;  // the image the block maps (null: an ordinary block)
  };

  bool CommitUpTo(size_t end);
  size_t TakeChunk(size_t size);
  void ReturnChunk(size_t offset, size_t size);
  void Poison(size_t offset, size_t size);
  void Unpoison(size_t offset, size_t size);

  uint8_t* const m_start;
  std::vector<uint8_t*> m_attachments;
  mutable std::mutex m_mutex;
  size_t m_heapStart = 0;
  size_t m_top = 0;        // first byte never handed out
  size_t m_committed = 0;  // bytes from the start made readable and writable
  size_t m_handedOut = 0;  // end of the highest chunk ever handed out: above it all reads as zero
  std::map<size_t, size_t> m_freeByOffset;
  std::set<std::pair<size_t, size_t>> m_freeBySize;
  std::unordered_map<size_t, Chunk> m_live;  // block offset -> its chunk
};

}  // namespace kvx
