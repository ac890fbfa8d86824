// Sorted key/value entry lists.
#include "global/libtarch/entry.h"

#include <cstdlib>
#include <cstring>

#include "global/libtarch/tarch_alloc.h"
#include "global/libtarch/tarch_diag.h"

using tarch::diag;
using tarch::kDiagOrigin;

struct entry_block {
  entry_block* next;
  int32_t size;
  int32_t used;
  entry* items() { return reinterpret_cast<entry*>(this + 1); }
};
static_assert(sizeof(entry_block) % alignof(entry) == 0);

namespace {

void set_cursor(entry_list* list, int32_t n) {
  list->cursor_index = n;
  list->cursor = list->order[n].item;
}

entry* first_entry(const entry_list* list) {
  return (list == nullptr || list->count == 0) ? nullptr : list->order[0].item;
}

bool owns_heap_string(const entry* e) {
  return e->type == ENTRY_STRING && e->value.s != nullptr && e->value.s != e->short_text;
}

// A heap copy of a string too long for its entry, NULL when memory runs out.
[[gnu::noinline]] char* copy_long_string(const char* text) {
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

// A private copy of the owned string text for e: inside the entry when
// short, else on the heap. NULL when memory runs out. The text may lie in
// the entry's own text. Most strings are a few bytes: they are read once,
// through a buffer, without a call.
char* copy_string(entry* e, const char* text) {
  char buffer[ENTRY_SHORT_TEXT] = {};
  for (int32_t i = 0; i < ENTRY_SHORT_TEXT; ++i) {
    buffer[i] = text[i];
    if (text[i] == '\0') {
      std::memcpy(e->short_text, buffer, sizeof buffer);
      return e->short_text;
    }
  }
  return copy_long_string(text);
}

// Writes value and type into e; a string entry takes string_copy (the
// caller's private copy, or null for a null string).
inline void put_value(entry* e, int32_t type, entry_value value, char* string_copy) {
  switch (type) {
    case ENTRY_INT:
      e->value.i = value.i;
      break;
    case ENTRY_DOUBLE:
      e->value.f = value.f;
      break;
    case ENTRY_STRING:
      e->value.s = string_copy;
      break;
    default:
      e->value.s = const_cast<char*>(value.s);
      break;
  }
  e->type = type;
}

// Stores a value of the given type in e, freeing a string e owned. A
// string of type ENTRY_STRING is copied (into the entry when short); false
// (e unchanged) when the copy cannot be had.
bool store_value(entry* e, int32_t type, entry_value value) {
  // The new string is copied before the old one goes: it may lie in it.
  char* copy = nullptr;
  if (type == ENTRY_STRING && value.s != nullptr) {
    copy = copy_string(e, value.s);
    if (copy == nullptr) return false;
  }
  if (owns_heap_string(e)) std::free(e->value.s);
  put_value(e, type, value, copy);
  return true;
}

void release_value(entry* e) {
  if (owns_heap_string(e)) std::free(e->value.s);
}

// store_value on an entry of the list, keeping its count of heap strings.
bool store_listed(entry_list* list, entry* e, int32_t type, entry_value value) {
  const bool had = owns_heap_string(e);
  if (!store_value(e, type, value)) return false;
  list->heap_strings += (owns_heap_string(e) ? 1 : 0) - (had ? 1 : 0);
  return true;
}

// release_value on an entry leaving the list.
void release_listed(entry_list* list, entry* e) {
  if (owns_heap_string(e)) --list->heap_strings;
  release_value(e);
}

bool same_value(const entry* a, const entry* b) {
  switch (a->type) {
    case ENTRY_INT:
      return a->value.i == b->value.i;
    case ENTRY_DOUBLE:
      return a->value.f == b->value.f;  // NaN never equals
    case ENTRY_STRING:
    case ENTRY_CONST_STRING:
      if (a->value.s == nullptr || b->value.s == nullptr) return a->value.s == b->value.s;
      return std::strcmp(a->value.s, b->value.s) == 0;
    default:
      diag("%s (entry_cmp): key type unknown\n", kDiagOrigin);
      return false;
  }
}

// A new, empty list header (its own entries and order slots in use).
entry_list* new_list() {
  auto* list = tarch::zeroed<entry_list>();
  if (list == nullptr) return nullptr;
  list->order = list->own_order;
  list->room = ENTRY_LIST_OWN;
  return list;
}

// Doubles the order array of a full list.
[[gnu::noinline]] bool grow_order(entry_list* list) {
  const int32_t room = list->room * 2;
  auto* order = static_cast<entry_slot*>(std::malloc(sizeof(entry_slot) * static_cast<size_t>(room)));
  if (order == nullptr) return false;
  std::memcpy(order, list->order, sizeof(entry_slot) * static_cast<size_t>(list->count));
  if (list->order != list->own_order) std::free(list->order);
  list->order = order;
  list->room = room;
  return true;
}

// Room for one more entry in the order array.
bool reserve_order(entry_list* list) { return list->count < list->room || grow_order(list); }

// An entry of the list's newest block, a new block twice as large when that
// one is full (or there is none); NULL when memory runs out.
[[gnu::noinline]] entry* take_block_entry(entry_list* list) {
  entry_block* b = list->blocks;
  if (b == nullptr || b->used == b->size) {
    const int32_t size = b == nullptr ? ENTRY_LIST_OWN * 2 : b->size * 2;
    auto* fresh = static_cast<entry_block*>(std::malloc(sizeof(entry_block) + sizeof(entry) * static_cast<size_t>(size)));
    if (fresh == nullptr) return nullptr;
    fresh->next = b;
    fresh->size = size;
    fresh->used = 0;
    list->blocks = fresh;
    b = fresh;
  }
  return &b->items()[b->used++];
}

// An entry of the list's storage, its fields not yet set; NULL when memory
// runs out.
entry* take_entry(entry_list* list) {
  if (list->spare != nullptr) {
    entry* e = list->spare;
    list->spare = e->next;
    return e;
  }
  if (list->own_used < ENTRY_LIST_OWN) return &list->own[list->own_used++];
  return take_block_entry(list);
}

// Makes e the entry at index n of the order array.
void insert_order(entry_list* list, int32_t n, entry* e) {
  if (n < list->count) {
    std::memmove(list->order + n + 1, list->order + n, sizeof(entry_slot) * static_cast<size_t>(list->count - n));
  }
  list->order[n] = {e->key, e};
  ++list->count;
}

// A new entry of the list for key at index n of the key order, linked
// between its neighbours; NULL when memory runs out. The type is one of the
// ENTRY_* types (the callers check it).
entry* add_entry(entry_list* list, int32_t n, const char* key, int32_t type, entry_value value) {
  if (!reserve_order(list)) return nullptr;
  entry* e = take_entry(list);
  if (e == nullptr) return nullptr;
  // Every field is written, the short text only when a string goes there.
  char* copy = nullptr;
  if (type == ENTRY_STRING && value.s != nullptr) {
    copy = copy_string(e, value.s);
    if (copy == nullptr) {
      e->next = list->spare;
      list->spare = e;
      return nullptr;
    }
    if (copy != e->short_text) ++list->heap_strings;
  }
  e->key = key;
  e->value.f = 0;
  put_value(e, type, value, copy);
  e->prev = n > 0 ? list->order[n - 1].item : nullptr;
  e->next = n < list->count ? list->order[n].item : nullptr;
  if (e->prev != nullptr) e->prev->next = e;
  if (e->next != nullptr) e->next->prev = e;
  insert_order(list, n, e);
  return e;
}

bool known_type(int32_t type) { return type >= ENTRY_INT && type <= ENTRY_CONST_STRING; }

}  // namespace

entry* new_keyval(const char* key, int32_t type, entry_value value, entry* prev, entry* next) {
  if (!known_type(type)) {
    diag("%s (new_keyval): key type unknown\n", kDiagOrigin);
    return nullptr;
  }
  entry* e = tarch::zeroed<entry>();
  if (e == nullptr) return nullptr;
  e->key = key;
  if (!store_value(e, type, value)) {
    std::free(e);
    return nullptr;
  }
  e->prev = prev;
  e->next = next;
  if (prev != nullptr) prev->next = e;
  if (next != nullptr) next->prev = e;
  return e;
}

entry_list* entry_set(const char* key, int32_t type, entry_value value, entry_list* list) {
  // An unknown type changes nothing: no entry takes it, and an existing
  // entry never has it.
  if (!known_type(type)) {
    diag("%s (new_keyval): key type unknown\n", kDiagOrigin);
    return list;
  }
  if (list == nullptr || list->count == 0) {
    const bool created = list == nullptr;
    if (created) list = new_list();
    if (list == nullptr) return nullptr;
    if (add_entry(list, 0, key, type, value) == nullptr) {
      if (created) {
        entry_list_free(list);
        return nullptr;
      }
      return list;
    }
    set_cursor(list, 0);
    return list;
  }

  int32_t at = 0;
  if (tarch::entry_find(list, key, &at)) {
    entry* e = list->cursor;
    const bool both_strings = tarch::entry_is_string_type(e->type) && tarch::entry_is_string_type(type);
    if (e->type != type && !both_strings) {
      diag("%s (entry_set): key type not same - value not changed\n", kDiagOrigin);
      return list;
    }
    store_listed(list, e, type, value);  // on failure the old value stays
    return list;
  }

  if (add_entry(list, at, key, type, value) == nullptr) return list;
  set_cursor(list, at);
  return list;
}

entry_list* entry_zap_key(const char* key, entry_list* list) {
  if (list == nullptr || list->count == 0 || !tarch::entry_find(list, key)) {
    diag("%s (entry_zap_key): key doen't exist\n", kDiagOrigin);
    return list;
  }
  entry* e = list->cursor;
  const int32_t n = list->cursor_index;
  if (e->prev != nullptr) e->prev->next = e->next;
  if (e->next != nullptr) e->next->prev = e->prev;
  release_listed(list, e);
  --list->count;
  std::memmove(list->order + n, list->order + n + 1, sizeof(entry_slot) * static_cast<size_t>(list->count - n));
  e->next = list->spare;
  list->spare = e;
  if (list->count == 0) {
    entry_list_free(list);
    return nullptr;
  }
  // The cursor goes to the next entry (same index), else back one.
  set_cursor(list, n < list->count ? n : n - 1);
  return list;
}

entry* entry_at(entry_list* list, int32_t n) {
  if (list == nullptr || n < 0 || n >= list->count) return nullptr;
  set_cursor(list, n);
  return list->cursor;
}

int entry_cmp(const entry_list* a, const entry_list* b) {
  const int ca = (a != nullptr) ? a->count : 0;
  const int cb = (b != nullptr) ? b->count : 0;
  if (ca == 0 || cb == 0) return ca + cb;
  int diffs = 0;
  const entry* x = first_entry(a);
  const entry* y = first_entry(b);
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
    if (x->key != y->key || x->type != y->type || !same_value(x, y)) ++diffs;
  }
  if (x != nullptr || y != nullptr) ++diffs;
  return diffs;
}

void entry_print(const entry_list* list, FILE* out) {
  if (out == nullptr) return;
  for (const entry* e = first_entry(list); e != nullptr; e = e->next) {
    const char* key = e->key != nullptr ? e->key : "(null)";
    switch (e->type) {
      case ENTRY_INT:
        std::fprintf(out, "\t\t%s (int) %d\n", key, e->value.i);
        break;
      case ENTRY_DOUBLE:
        std::fprintf(out, "\t\t%s (double) %f\n", key, e->value.f);
        break;
      case ENTRY_STRING:
        std::fprintf(out, "\t\t%s (string) \"%s\"\n", key, e->value.s != nullptr ? e->value.s : "");
        break;
      case ENTRY_CONST_STRING:
        std::fprintf(out, "\t\t%s (const string) \"%s\"\n", key,
                     e->value.s != nullptr ? e->value.s : "");
        break;
      default:
        diag("%s (entry_print): key type unknown\n", kDiagOrigin);
        break;
    }
  }
}

entry_list* entry_list_copy(const entry_list* list) {
  if (list == nullptr || list->count == 0) return nullptr;
  entry_list* copy = new_list();
  if (copy == nullptr) return nullptr;
  for (const entry* e = first_entry(list); e != nullptr; e = e->next) {
    entry_value v{};
    std::memcpy(&v, &e->value, sizeof v);
    if (add_entry(copy, copy->count, e->key, e->type, v) == nullptr) {
      entry_list_free(copy);
      return nullptr;
    }
  }
  set_cursor(copy, 0);
  return copy;
}

namespace {

void release_values(entry_list* list) {
  for (int32_t n = 0; n < list->count && list->heap_strings > 0; ++n) release_listed(list, list->order[n].item);
}

// Frees the blocks from b on.
void free_blocks(entry_block* b) {
  while (b != nullptr) {
    entry_block* next = b->next;
    std::free(b);
    b = next;
  }
}

}  // namespace

entry_list* entry_list_clear(entry_list* list) {
  if (list == nullptr) return nullptr;
  if (list->room > ENTRY_LIST_KEEP) {
    entry_list_free(list);
    return nullptr;
  }
  release_values(list);
  // The newest block is the largest: it alone is kept, empty.
  if (list->blocks != nullptr) {
    free_blocks(list->blocks->next);
    list->blocks->next = nullptr;
    list->blocks->used = 0;
  }
  list->count = 0;
  list->cursor_index = 0;
  list->cursor = nullptr;
  list->own_used = 0;
  list->spare = nullptr;
  return list;
}

void entry_list_free(entry_list* list) {
  if (list == nullptr) return;
  release_values(list);
  free_blocks(list->blocks);
  if (list->order != list->own_order) std::free(list->order);
  std::free(list);
}
