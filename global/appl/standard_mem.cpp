// Allocators that report their failures, and the engine's own memory moves.
#include <cstdlib>
#include <cstring>

#include "global/appl/standard.h"
#include "global/syc/sykimpl.h"

// Heap allocation and byte moves for the engine. The two syc_ allocators report a zero size or a
// failure through SycMsg, yet still return null on failure, so callers must test the result. A
// zero size becomes one byte, because malloc(0) may return null without having failed.
void* syc_malloc(SycProcess* engine, size_t size, const char* file, int line) {
  if (size == 0) {
    SycMsg(engine, 2, "zero-sized malloc required by %s at line %i.\n", file, line);
    size = 1;
  }
  void* block = std::malloc(size);
  if (block == nullptr) SycMsg(engine, 2, "NULL pointer returned by malloc() in %s at line %i.\n", file, line);
  return block;
}

void* syc_calloc(SycProcess* engine, size_t count, size_t size, const char* file, int line) {
  if (count == 0 || size == 0) {
    SycMsg(engine, 2, "zero-sized calloc required by %s at line %i.\n", file, line);
    count = 1;
    size = 1;
  }
  void* block = std::calloc(count, size);
  if (block == nullptr) SycMsg(engine, 2, "NULL pointer returned by calloc() in %s at line %i.\n", file, line);
  return block;
}

void* mem_realloc_copy(void* old, size_t new_size, size_t length) {
  void* block = std::malloc(new_size == 0 ? 1 : new_size);
  if (block == nullptr) return nullptr;
  // The smaller size bounds the copy: length 10 with new_size 6 copies 6 bytes.
  if (old != nullptr && length > 0) std::memcpy(block, old, length < new_size ? length : new_size);
  std::free(old);
  return block;
}

void* syc_memmove(void* dst, const void* src, size_t n) {
  if (n == 0) return nullptr;
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  // Direction matters on overlap: moving 4 bytes from offset 0 to 2 front to back would overwrite
  // bytes 2 and 3 before reading them.
  if (d < s) {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  } else {
    for (size_t i = n; i > 0; --i) d[i - 1] = s[i - 1];
  }
  return dst;
}

// 5 becomes 8, and 8 stays 8.
void align4(int32_t* value) { *value = static_cast<int32_t>((static_cast<uint32_t>(*value) + 3u) & ~3u); }
