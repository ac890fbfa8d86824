// Payload blocks of the items an engine passes: blocks given back are kept
// as spares and reused, which spares a malloc and a free per item.
//
// Under AddressSanitizer there are no spares: every payload gets a block of
// its own size and a block given back is freed at once, so that a read past
// a payload is caught where it happens and a lost payload is reported with
// the stack that made it (a spare holds a short payload in 256 bytes and
// keeps the stack of its first owner).
#include <malloc.h>

#include <cstdlib>

#include "global/syc/sycbib_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#define KVX_PAYLOAD_EXACT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_PAYLOAD_EXACT 1
#endif
#endif

namespace {

#ifdef KVX_PAYLOAD_EXACT
constexpr bool kSpares = false;
#else
constexpr bool kSpares = true;
#endif

// A block given back is kept when it holds a spare's payload; much larger
// blocks are freed rather than held.
constexpr size_t kLargestSpare = 4 * SYC_PAYLOAD_BLOCK_SIZE;

}  // namespace

void* syc_payload_alloc(SycProcess* engine, int size) {
  if (!kSpares || engine == nullptr || size > SYC_PAYLOAD_BLOCK_SIZE) return std::malloc(static_cast<size_t>(size));
  SycPayloadSpares& spares = engine->payload_spares;
  if (spares.count > 0) return spares.blocks[--spares.count];
  return std::malloc(SYC_PAYLOAD_BLOCK_SIZE);
}

void syc_payload_release(SycProcess* engine, void* block) {
  if (block == nullptr) return;
  if (kSpares && engine != nullptr && engine->payload_spares.count < SYC_PAYLOAD_SPARE_BLOCKS) {
    SycPayloadSpares& spares = engine->payload_spares;
    // Any malloc block will do, whoever allocated it, as long as it has
    // room for a spare's payload.
    const size_t room = malloc_usable_size(block);
    if (room >= SYC_PAYLOAD_BLOCK_SIZE && room <= kLargestSpare) {
      spares.blocks[spares.count++] = block;
      return;
    }
  }
  std::free(block);
}

void syc_payload_spares_free(SycProcess* engine) {
  SycPayloadSpares& spares = engine->payload_spares;
  while (spares.count > 0) std::free(spares.blocks[--spares.count]);
}
