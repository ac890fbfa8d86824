// The growable pointer array of the Brazilian Portuguese modules and its
// cursor.
//
// A ptr_array is a vector of element pointers with holes: an empty slot
// holds null. A push fills the first hole before the array grows, and the
// array grows to exactly the new count, so a push may land before elements
// pushed earlier. The slot vector itself is reserved ahead (doubling), so
// that a phrase of thousands of words is not copied at every push. The
// array owns its slot vector; whether it owns its elements is decided when
// it is released (ptr_array_clear frees them, ptr_array_release only when
// asked). Elements are malloc'd blocks.
//
// A ptr_iter walks slots, not elements: it visits every slot below the end
// it took from the array's capacity when it was set up, holes included (they
// give null), and never sees slots added later.
//
// Reading at or beyond the capacity gives null and, with an engine, a
// level-2 message; the process goes on.
#pragma once

#include "global/syc/sykimpl.h"

struct ptr_array {
  void** slots;        // reserved slots (null beyond the capacity), null when none
  unsigned capacity;
  unsigned count;      // occupied slots
  unsigned reserved;   // slots allocated, at least the capacity
  unsigned occupied;   // no hole below this slot
};

struct ptr_iter {
  ptr_array* array;
  unsigned position;
  unsigned start;      // 0 as set up
  int end;             // the array's capacity when the cursor was set up
};

void ptr_array_init(ptr_array* a);
void ptr_array_new(ptr_array* a);  // the same as ptr_array_init
// Grows the slot vector to n null-padded slots (n above the capacity); n.
unsigned ptr_array_resize(ptr_array* a, unsigned n);
// Stores p in the first empty slot (growing to the new count when needed);
// its index, or -1 when no slot was empty (the count already raised).
int ptr_array_push(ptr_array* a, void* p);
// Stores p at index; beyond the capacity the array grows to index + 1 and
// counts one element more whatever p is.
void ptr_array_set(ptr_array* a, void* p, unsigned index);
// Empties the slot (freeing its element when free_it); 1, or 0 at or
// beyond the capacity.
int ptr_array_remove(ptr_array* a, unsigned index, bool free_it);
// The slot's content (null for a hole); null beyond the capacity, reported
// at level 2 when an engine is given.
void* ptr_array_get(const ptr_array* a, unsigned index, SycProcess* engine = nullptr);
unsigned ptr_array_count(const ptr_array* a);
// Frees every element and the slot vector; all fields 0.
void ptr_array_clear(ptr_array* a);
void ptr_array_free(ptr_array* a);  // the same as ptr_array_clear
// Like ptr_array_clear, freeing the elements only when free_elements.
void ptr_array_release(ptr_array* a, const void* free_elements);

void ptr_iter_init(ptr_iter* it, ptr_array* a);
void ptr_iter_rewind(ptr_iter* it);
bool ptr_iter_more(const ptr_iter* it);
// slot[position] and one step on; past the end slot[end - 1] again.
void* ptr_iter_next(ptr_iter* it);
// slot[min(position, end - 1)] without moving (null when the end is 0,
// reported at level 2 when an engine is given).
void* ptr_iter_peek(const ptr_iter* it, SycProcess* engine = nullptr);
