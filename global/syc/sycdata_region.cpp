/*
 * Hands out blocks from one reserved span of kReach bytes, with a mapped file or shared memory in
 * front and a heap behind. Allocate and MapImage cut chunks through TakeChunk and record them in
 * m_live under the block's offset; Free finds them there and gives the whole chunk to ReturnChunk.
 * SetHeapStart comes first: while m_heapStart is 0, both refuse. TakeChunk, ReturnChunk and
 * CommitUpTo take no lock themselves and rely on the caller holding m_mutex.
 */
#include "global/syc/sycdata_region.h"

#include "global/syc/sycdata_images.h"

#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KVX_STAD_ASAN 1
#endif

namespace kvx {
namespace {

constexpr size_t kGranule = 16;           // block granularity and minimum alignment
constexpr size_t kCommitStep = 1 << 20;   // memory is committed in 1 MiB steps
constexpr size_t kReturnThreshold = 64 << 10;  // free spans above this go back to the system

#ifdef KVX_STAD_ASAN
constexpr size_t kRedZone = kGranule;  // poisoned gap after every block
#else
constexpr size_t kRedZone = 0;
#endif

}  // namespace

size_t stad_page_size() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

std::unique_ptr<StadRegion> StadRegion::Reserve() {
  // PROT_NONE claims addresses only; later calls put files or writable pages in place, so offsets
  // from the start stay fixed.
  void* p = mmap(nullptr, kReach, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  return std::unique_ptr<StadRegion>(new StadRegion(static_cast<uint8_t*>(p)));
}

StadRegion::~StadRegion() {
  for (uint8_t* a : m_attachments) shmdt(a);
  // Images still mapped here each hold one user, which is given back now; plain blocks carry a
  // null image, which the release ignores.
  for (const auto& [offset, chunk] : m_live) stad_image_release(chunk.image);
#ifdef KVX_STAD_ASAN
  if (m_committed > m_heapStart) ASAN_UNPOISON_MEMORY_REGION(m_start + m_heapStart, m_committed - m_heapStart);
#endif
  munmap(m_start, kReach);
}

bool StadRegion::MapFile(int fd, size_t length) {
  void* p = mmap(m_start, length, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0);
  return p != MAP_FAILED;
}

uint8_t* StadRegion::AttachShm(int shmid, size_t offset, bool read_only) {
  if (offset % stad_page_size() != 0 || offset >= kReach) {
    errno = EINVAL;
    return nullptr;
  }
  void* p = shmat(shmid, m_start + offset, SHM_REMAP | (read_only ? SHM_RDONLY : 0));
  if (p == reinterpret_cast<void*>(-1)) return nullptr;
  m_attachments.push_back(static_cast<uint8_t*>(p));
  return static_cast<uint8_t*>(p);
}

void StadRegion::SetHeapStart(size_t offset) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // mprotect needs a page boundary, and rounding up keeps the heap off the last page of the mapped
  // data: with 4096-byte pages, 10000 becomes 12288. This must run before any block is taken,
  // since it resets the top.
  m_heapStart = stad_round_up(offset, stad_page_size());
  m_top = m_committed = m_heapStart;
}

bool StadRegion::CommitUpTo(size_t end) {
  if (end <= m_committed) return true;
  const size_t target = stad_round_up(end, kCommitStep);
  if (target > kReach) return false;
  if (mprotect(m_start + m_committed, target - m_committed, PROT_READ | PROT_WRITE) != 0) return false;
#ifdef KVX_STAD_ASAN
  ASAN_POISON_MEMORY_REGION(m_start + m_committed, target - m_committed);
#endif
  m_committed = target;
  return true;
}

// A chunk of exactly size bytes: the best-fitting free chunk (split), or new
// space at the top. Returns its offset, 0 when the region is full.
size_t StadRegion::TakeChunk(size_t size) {
  // Taking 48 bytes from a free chunk of 128 at 4096 leaves 80 at 4144, entered in both maps,
  // which must list the same chunks.
  auto fit = m_freeBySize.lower_bound({size, 0});
  if (fit != m_freeBySize.end()) {
    const auto [chunk_size, offset] = *fit;
    m_freeBySize.erase(fit);
    m_freeByOffset.erase(offset);
    if (chunk_size > size) {
      m_freeByOffset[offset + size] = chunk_size - size;
      m_freeBySize.insert({chunk_size - size, offset + size});
    }
    return offset;
  }
  // Offset 0 can mean failure because the callers refuse to run with a heap start of 0.
  if (m_top + size > kReach || !CommitUpTo(m_top + size)) return 0;
  const size_t offset = m_top;
  m_top += size;
  return offset;
}

// Gives a chunk back: merged with its free neighbours, and with the top when
// it ends there; large spans are returned to the system.
void StadRegion::ReturnChunk(size_t offset, size_t size) {
  // With 64 bytes free at 4096 and 32 at 4224, returning 64 at 4160 leaves one chunk of 160 at
  // 4096.
  auto next = m_freeByOffset.find(offset + size);
  if (next != m_freeByOffset.end()) {
    m_freeBySize.erase({next->second, next->first});
    size += next->second;
    m_freeByOffset.erase(next);
  }
  auto prev = m_freeByOffset.lower_bound(offset);
  if (prev != m_freeByOffset.begin()) {
    --prev;
    if (prev->first + prev->second == offset) {
      m_freeBySize.erase({prev->second, prev->first});
      offset = prev->first;
      size += prev->second;
      m_freeByOffset.erase(prev);
    }
  }
  if (size >= kReturnThreshold) {
    // Only pages wholly inside the span are dropped, as its edge pages may hold live blocks. The
    // dropped ones stay committed and read as zeros when next touched.
    const size_t first_page = stad_round_up(offset, stad_page_size());
    const size_t last_page = (offset + size) / stad_page_size() * stad_page_size();
    if (last_page > first_page) {
#ifdef KVX_STAD_ASAN
      ASAN_UNPOISON_MEMORY_REGION(m_start + first_page, last_page - first_page);
#endif
      madvise(m_start + first_page, last_page - first_page, MADV_DONTNEED);
#ifdef KVX_STAD_ASAN
      ASAN_POISON_MEMORY_REGION(m_start + first_page, last_page - first_page);
#endif
    }
  }
  // After the merge above, no free chunk can end at the new top. m_committed stays, so growing
  // again up to it needs no mprotect.
  if (offset + size == m_top) {
    m_top = offset;
    return;
  }
  m_freeByOffset[offset] = size;
  m_freeBySize.insert({size, offset});
}

void StadRegion::Poison([[maybe_unused]] size_t offset, [[maybe_unused]] size_t size) {
#ifdef KVX_STAD_ASAN
  ASAN_POISON_MEMORY_REGION(m_start + offset, size);
#endif
}

void StadRegion::Unpoison([[maybe_unused]] size_t offset, [[maybe_unused]] size_t size) {
#ifdef KVX_STAD_ASAN
  ASAN_UNPOISON_MEMORY_REGION(m_start + offset, size);
#endif
}

void* StadRegion::Allocate(size_t size, size_t alignment, const uint8_t* base, size_t* used) {
  if (alignment < kGranule) alignment = kGranule;
  if ((alignment & (alignment - 1)) != 0 || size >= kReach) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_heapStart == 0) return nullptr;
  const size_t wanted = stad_round_up(size == 0 ? 1 : size, kGranule) + kRedZone;
  // Room to move the block to an aligned place inside its chunk: the chunk
  // starts on a granule, so at most alignment - granule bytes are skipped.
  const size_t chunk_size = wanted + alignment - kGranule;
  const size_t chunk = TakeChunk(chunk_size);
  if (chunk == 0) return nullptr;
  // The block is aligned relative to base, not to address 0: its distance from base is a multiple
  // of alignment. With alignment 64, a base remainder of 16 and a chunk remainder of 48, the step
  // is 32, which gives remainder 16.
  const uintptr_t bias = reinterpret_cast<uintptr_t>(base) % alignment;
  uintptr_t address = reinterpret_cast<uintptr_t>(m_start + chunk);
  address += (bias + alignment - address % alignment) % alignment;
  const size_t offset = address - reinterpret_cast<uintptr_t>(m_start);
  // Tells how many leading bytes may hold old data, as those past m_handedOut were never given
  // out. With the mark at 4608, a 200-byte block at 4496 reports 112. The mark must be read before
  // the next line raises it.
  if (used != nullptr) *used = offset < m_handedOut ? std::min(size, m_handedOut - offset) : 0;
  m_handedOut = std::max(m_handedOut, chunk + chunk_size);
  m_live[offset] = Chunk{chunk, chunk_size, nullptr};
  Poison(chunk, chunk_size);
  Unpoison(offset, size);
  return m_start + offset;
}

void* StadRegion::MapImage(StadImage* image) {
  const size_t page = stad_page_size();
  const size_t length = stad_round_up(stad_image_length(image), page);
  if (length == 0 || length >= kReach) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_heapStart == 0) return nullptr;
  // Room to start the mapping on a page inside the chunk.
  const size_t chunk_size = length + page - kGranule;
  const size_t chunk = TakeChunk(chunk_size);
  if (chunk == 0) return nullptr;
  const size_t offset = stad_round_up(chunk, page);
  void* p = mmap(m_start + offset, length, PROT_READ, MAP_SHARED | MAP_FIXED, stad_image_fd(image), 0);
  if (p == MAP_FAILED) {
    ReturnChunk(chunk, chunk_size);
    return nullptr;
  }
  m_handedOut = std::max(m_handedOut, chunk + chunk_size);
  // From here the region holds the caller's user of the image, and Free or the destructor releases
  // it. On a null return the caller still holds it.
  m_live[offset] = Chunk{chunk, chunk_size, image};
  Poison(chunk, chunk_size);
  Unpoison(offset, stad_image_length(image));
  return p;
}

bool StadRegion::Free(void* p) {
  auto* b = static_cast<uint8_t*>(p);
  if (b < m_start || b >= m_start + kReach) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only a block's exact start is a key, so a pointer into its middle gives false.
  auto it = m_live.find(static_cast<size_t>(b - m_start));
  if (it == m_live.end()) return false;
  const Chunk chunk = it->second;
  m_live.erase(it);
  if (chunk.image != nullptr) {
    // The region's own memory comes back in place of the image: readable
    // and writable, like the rest of what is committed.
    const size_t length = stad_round_up(stad_image_length(chunk.image), stad_page_size());
    mmap(b, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    // Comes after the length was read, since releasing the last user may destroy the image.
    stad_image_release(chunk.image);
  }
  Poison(chunk.offset, chunk.size);
  ReturnChunk(chunk.offset, chunk.size);
  return true;
}

bool StadRegion::Seal() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_committed <= m_heapStart) return true;
  return mprotect(m_start + m_heapStart, m_committed - m_heapStart, PROT_READ) == 0;
}

bool StadRegion::Owns(const void* p) const {
  const auto* b = static_cast<const uint8_t*>(p);
  if (b < m_start || b >= m_start + kReach) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_live.count(static_cast<size_t>(b - m_start)) != 0;
}

size_t StadRegion::LiveBlocks() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_live.size();
}

size_t StadRegion::HeapBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Includes free chunks below the top, so freeing shrinks it only when the merged chunk reaches
  // the top.
  return m_top - m_heapStart;
}

}  // namespace kvx
