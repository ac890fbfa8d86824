// The growable pointer array and its cursor.
#include "cariotta/common/ptr_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void* out_of_range(const ptr_array* a, unsigned index, SycProcess* engine) {
  if (engine != nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "ptr_array: slot %u read beyond the capacity %u\n", index,
           a != nullptr ? a->capacity : 0U);
  }
  return nullptr;
}

}  // namespace

void ptr_array_init(ptr_array* a) {
  a->slots = nullptr;
  a->capacity = 0;
  a->count = 0;
  a->reserved = 0;
  a->occupied = 0;
}

void ptr_array_new(ptr_array* a) { ptr_array_init(a); }

unsigned ptr_array_resize(ptr_array* a, unsigned n) {
  if (n > a->reserved) {
    // Doubling with a floor of 8 keeps repeated pushes cheap: the ninth push onto a full 8-slot
    // vector reserves 16, while a set at index 40 reserves 41 at once.
    const unsigned reserve = std::max({n, 2 * a->reserved, 8u});
    // The whole reserve is zeroed here because a later growth within it only raises the capacity,
    // and the slots this exposes must already read as holes.
    auto** slots = static_cast<void**>(std::calloc(reserve, sizeof(void*)));
    if (a->capacity > 0) std::memcpy(slots, a->slots, a->capacity * sizeof(void*));
    std::free(a->slots);
    a->slots = slots;
    a->reserved = reserve;
  }
  a->capacity = n;
  return n;
}

int ptr_array_push(ptr_array* a, void* p) {
  // Counting the new element first decides whether to grow: with capacity 3 and slot 1 empty, the
  // count goes from 2 to 3, nothing grows and the push returns 1.
  ++a->count;
  if (a->capacity < a->count) ptr_array_resize(a, a->count);
  // Starting at the lowest possible hole spares a run of pushes from rescanning the filled slots.
  for (unsigned i = a->occupied; i < a->capacity; ++i) {
    if (a->slots[i] == nullptr) {
      a->slots[i] = p;
      a->occupied = i + 1;
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ptr_array_set(ptr_array* a, void* p, unsigned index) {
  if (index < a->capacity) {
    // Replacing one element with another leaves the count alone, and the old element is not freed
    // here.
    if (a->slots[index] == nullptr && p != nullptr) ++a->count;
    if (a->slots[index] != nullptr && p == nullptr) --a->count;
  } else {
    ptr_array_resize(a, index + 1);
    ++a->count;
  }
  a->slots[index] = p;
  if (p == nullptr) a->occupied = std::min(a->occupied, index);
}

int ptr_array_remove(ptr_array* a, unsigned index, bool free_it) {
  if (index >= a->capacity) return 0;
  if (free_it && a->slots[index] != nullptr) std::free(a->slots[index]);
  // Later elements keep their indices; the hole is left for a coming push.
  a->slots[index] = nullptr;
  a->occupied = std::min(a->occupied, index);
  --a->count;
  return 1;
}

void* ptr_array_get(const ptr_array* a, unsigned index, SycProcess* engine) {
  if (index >= a->capacity) return out_of_range(a, index, engine);
  return a->slots[index];
}

unsigned ptr_array_count(const ptr_array* a) { return a->count; }

void ptr_array_release(ptr_array* a, const void* free_elements) {
  if (free_elements != nullptr) {
    // Holes need no test, since free accepts null.
    for (unsigned i = 0; i < a->capacity; ++i) std::free(a->slots[i]);
  }
  std::free(a->slots);
  ptr_array_init(a);
}

// The array's own address serves only as a non-null flag.
void ptr_array_clear(ptr_array* a) { ptr_array_release(a, a); }

void ptr_array_free(ptr_array* a) { ptr_array_clear(a); }

void ptr_iter_init(ptr_iter* it, ptr_array* a) {
  it->array = a;
  it->position = 0;
  it->start = 0;
  it->end = static_cast<int>(a->capacity);
}

void ptr_iter_rewind(ptr_iter* it) { it->position = it->start; }

bool ptr_iter_more(const ptr_iter* it) { return static_cast<long>(it->position) < it->end; }

void* ptr_iter_next(ptr_iter* it) {
  if (ptr_iter_more(it)) return it->array->slots[it->position++];
  if (it->end <= 0) return nullptr;
  // The last slot repeats without end, and null may be just a hole, so loops must stop on
  // ptr_iter_more.
  return it->array->slots[it->end - 1];
}

void* ptr_iter_peek(const ptr_iter* it, SycProcess* engine) {
  // Signed arithmetic turns an end of 0 into -1, caught below.
  const long last = static_cast<long>(it->end) - 1;
  const long index = static_cast<long>(it->position) < last ? static_cast<long>(it->position) : last;
  if (index < 0) return out_of_range(it->array, 0, engine);
  return ptr_array_get(it->array, static_cast<unsigned>(index), engine);
}
