// Sorted key/value entry lists: the storage behind a cell.
//
// An entry list is a doubly linked list of typed entries kept in the order
// of the *addresses* of their keys: a key is a shared constant pointer, and
// every user of a key must pass the same pointer. The list header keeps a
// cursor (entry and 0-based index) on the last entry a lookup probed.
//
// Behind the links the list keeps an array of its entries in key order, so
// a lookup is a binary search without walking, and it allocates its entries
// itself: the first few live in the header, more in blocks that never move
// (an entry's address is stable until its key is removed), and a short
// owned string lives inside its entry. Freeing a list is a handful of
// frees whatever its size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "global/libtarch/tarch_diag.h"

// Entry types.
enum : int32_t {
  ENTRY_INT = 1,        // 32-bit integer
  ENTRY_DOUBLE = 2,     // double
  ENTRY_STRING = 3,     // string owned by the entry (a private copy)
  ENTRY_CONST_STRING = 4  // string the entry only points to
};

// The value of an entry, as passed to and returned by the entry functions.
union entry_value {
  int32_t i;
  double f;
  const char* s;
};

// Owned strings shorter than this are kept inside their entry.
inline constexpr int32_t ENTRY_SHORT_TEXT = 16;

struct entry {
  union {
    int32_t i;
    double f;
    char* s;
  } value;
  entry* next;
  entry* prev;
  int32_t type;
  const char* key;
  char short_text[ENTRY_SHORT_TEXT];  // value.s of a short owned string points here
};

struct entry_block;

// One place of a list's key order: the key beside its entry, so a search
// reads one array.
struct entry_slot {
  const char* key;
  entry* item;
};

// Entries the header holds itself before it needs a block.
inline constexpr int32_t ENTRY_LIST_OWN = 4;

struct entry_list {
  int32_t count;
  int32_t cursor_index;  // 0-based index of the cursor entry
  entry* cursor;
  // Storage, kept by the entry functions only.
  entry_slot* order;       // the entries in key order, room for `room`
  int32_t room;
  int32_t own_used;        // entries of `own` handed out so far
  entry* spare;            // removed entries kept for reuse, chained by next
  entry_block* blocks;     // entries beyond `own`
  int32_t heap_strings;    // entries whose owned string is on the heap
  entry_slot own_order[ENTRY_LIST_OWN];
  entry own[ENTRY_LIST_OWN];
};

// Helpers to build an entry_value.
inline entry_value entry_int(int32_t v) { entry_value e{}; e.i = v; return e; }
inline entry_value entry_double(double v) { entry_value e{}; e.f = v; return e; }
inline entry_value entry_string(const char* v) { entry_value e{}; e.s = v; return e; }

// Creates one entry linked between prev and next (either may be NULL); a
// string of type ENTRY_STRING is copied. NULL for an unknown type or when
// memory runs out.
entry* new_keyval(const char* key, int32_t type, entry_value value, entry* prev, entry* next);

// Sets key to value. The list is created when NULL; the result is the list
// (NULL only when a new list could not be allocated). A key that exists
// with another type keeps its value (the two string types count as one).
entry_list* entry_set(const char* key, int32_t type, entry_value value, entry_list* list);

namespace tarch {

// The key lookup behind every read and write of a list. The reads are
// inline below: a cell read is a handful of compares on a list of a few
// entries, less than the cost of the calls around it.

// Index of the first entry of a non-empty list whose key is not below key
// (count when every key is): a binary search by address whose steps are
// selections rather than branches, as keys come in no predictable order.
inline int32_t entry_lower_bound(const entry_list* list, const char* key) {
  const std::less<const char*> below;
  const entry_slot* base = list->order;
  int32_t n = list->count;
  while (n > 1) {
    const int32_t half = n / 2;
    base += below(base[half].key, key) ? half : 0;
    n -= half;
  }
  return static_cast<int32_t>(base - list->order) + (below(base->key, key) ? 1 : 0);
}

// Looks key up in a non-empty list: true with the cursor on its entry, else
// false with the index where the key would go in *at (the cursor stays).
// Callers often ask for the key they just read or set, so the cursor's own
// key is tried first.
inline bool entry_find(entry_list* list, const char* key, int32_t* at = nullptr) {
  if (list->order[list->cursor_index].key == key) return true;
  const int32_t n = entry_lower_bound(list, key);
  if (n < list->count && list->order[n].key == key) {
    list->cursor_index = n;
    list->cursor = list->order[n].item;
    return true;
  }
  if (at != nullptr) *at = n;
  return false;
}

inline bool entry_is_string_type(int32_t type) { return type == ENTRY_STRING || type == ENTRY_CONST_STRING; }

}  // namespace tarch

// Value of key; a zero value when absent. For a string request on a
// numeric entry the result is NULL; otherwise a type mismatch returns the
// stored bits as they are.
inline entry_value entry_get(const char* key, int32_t type, entry_list* list) {
  entry_value v{};
  if (list == nullptr || list->count == 0 || !tarch::entry_find(list, key)) {
    tarch::diag("%s (entry_get): No entry \"%s\"!\n", tarch::kDiagOrigin, key != nullptr ? key : "");
    return v;
  }
  const entry* e = list->cursor;
  const bool want_string = tarch::entry_is_string_type(type);
  if (want_string != tarch::entry_is_string_type(e->type) || (!want_string && type != e->type)) {
    tarch::diag("%s (entry_get): key type not same\n", tarch::kDiagOrigin);
    // A number is never handed out as an address.
    if (want_string) return v;
  }
  static_assert(sizeof(v) == sizeof(e->value));
  std::memcpy(&v, &e->value, sizeof v);
  return v;
}

// Type of key, 0 when absent.
inline int32_t entry_get_type(const char* key, entry_list* list) {
  if (list == nullptr || list->count == 0 || !tarch::entry_find(list, key)) return 0;
  return list->cursor->type;
}

// Removes key. Returns the list, or NULL when its last entry went (the
// header is freed then).
entry_list* entry_zap_key(const char* key, entry_list* list);

// Entry at 0-based index n (moves the cursor there); NULL outside.
entry* entry_at(entry_list* list, int32_t n);

// Number of differences between two lists (see cell_cmp).
int entry_cmp(const entry_list* a, const entry_list* b);

// Writes one line per entry in the cell dump format.
void entry_print(const entry_list* list, FILE* out);

// Deep copy (owned strings copied); NULL for NULL or when memory runs out.
entry_list* entry_list_copy(const entry_list* list);

// Empties the list for reuse: the owned strings are freed, the header, the
// key order array and the largest entry block are kept, so refilling a list
// of the same size allocates nothing. A list that grew past
// ENTRY_LIST_KEEP entries is freed instead (the result is then NULL), so
// a cleared list never holds more than that.
inline constexpr int32_t ENTRY_LIST_KEEP = 64;
entry_list* entry_list_clear(entry_list* list);

// Frees every entry, their owned strings and the header.
void entry_list_free(entry_list* list);
