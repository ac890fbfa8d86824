// Sorted key/value entry lists.
#include "global/libtarch/entry.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "global/libtarch/tarch_diag.h"

using tarch::diag;
using tarch::kDiagOrigin;

namespace {

// Keys are ordered by address.
int key_order(const char* a, const char* b) {
  if (a == b) return 0;
  return std::less<const char*>()(a, b) ? -1 : 1;
}

// Walks the cursor step by step to index n (0 <= n < count).
void move_cursor(entry_list* list, int32_t n) {
  while (list->cursor_index < n) {
    list->cursor = list->cursor->next;
    ++list->cursor_index;
  }
  while (list->cursor_index > n) {
    list->cursor = list->cursor->prev;
    --list->cursor_index;
  }
}

// Binary search by key address. Returns 0 with the cursor on the entry when
// found, else the sign of key minus the key under the cursor (the last
// probed entry).
int find_key(entry_list* list, const char* key) {
  int32_t lo = 0;
  int32_t hi = list->count - 1;
  int cmp = 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    move_cursor(list, mid);
    cmp = key_order(key, list->cursor->key);
    if (cmp == 0) return 0;
    if (cmp < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return cmp;
}

entry* first_entry(const entry_list* list) {
  if (list == nullptr || list->cursor == nullptr) return nullptr;
  entry* e = list->cursor;
  while (e->prev != nullptr) e = e->prev;
  return e;
}

// Stores a value of the given type in e, freeing a string e owned. A
// string of type ENTRY_STRING is copied; false (e unchanged) when the copy
// cannot be had.
bool store_value(entry* e, int32_t type, entry_value value) {
  char* copy = nullptr;
  if (type == ENTRY_STRING && value.s != nullptr) {
    copy = strdup(value.s);
    if (copy == nullptr) return false;
  }
  if (e->type == ENTRY_STRING) std::free(e->value.s);
  switch (type) {
    case ENTRY_INT:
      e->value.i = value.i;
      break;
    case ENTRY_DOUBLE:
      e->value.f = value.f;
      break;
    case ENTRY_STRING:
      e->value.s = copy;
      break;
    default:
      e->value.s = const_cast<char*>(value.s);
      break;
  }
  e->type = type;
  return true;
}

void free_entry(entry* e) {
  if (e->type == ENTRY_STRING) std::free(e->value.s);
  std::free(e);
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

}  // namespace

entry* new_keyval(const char* key, int32_t type, entry_value value, entry* prev, entry* next) {
  if (type < ENTRY_INT || type > ENTRY_CONST_STRING) {
    diag("%s (new_keyval): key type unknown\n", kDiagOrigin);
    return nullptr;
  }
  entry* e = static_cast<entry*>(std::calloc(1, sizeof(entry)));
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
  if (list == nullptr || list->count == 0) {
    entry* e = new_keyval(key, type, value, nullptr, nullptr);
    if (e == nullptr) return list;
    if (list == nullptr) {
      list = static_cast<entry_list*>(std::calloc(1, sizeof(entry_list)));
      if (list == nullptr) {
        free_entry(e);
        return nullptr;
      }
    }
    list->count = 1;
    list->cursor_index = 0;
    list->cursor = e;
    return list;
  }

  const int cmp = find_key(list, key);
  if (cmp == 0) {
    entry* e = list->cursor;
    const bool both_strings = (e->type == ENTRY_STRING || e->type == ENTRY_CONST_STRING) &&
                              (type == ENTRY_STRING || type == ENTRY_CONST_STRING);
    if (e->type != type && !both_strings) {
      diag("%s (entry_set): key type not same - value not changed\n", kDiagOrigin);
      return list;
    }
    store_value(e, type, value);  // on failure the old value stays
    return list;
  }

  entry* at = list->cursor;
  entry* e = (cmp < 0) ? new_keyval(key, type, value, at->prev, at)
                       : new_keyval(key, type, value, at, at->next);
  if (e == nullptr) return list;
  if (cmp > 0) ++list->cursor_index;
  list->cursor = e;
  ++list->count;
  return list;
}

entry_value entry_get(const char* key, int32_t type, entry_list* list) {
  entry_value v{};
  if (list == nullptr || list->count == 0 || find_key(list, key) != 0) {
    diag("%s (entry_get): No entry \"%s\"!\n", kDiagOrigin, key != nullptr ? key : "");
    return v;
  }
  const entry* e = list->cursor;
  const bool want_string = type == ENTRY_STRING || type == ENTRY_CONST_STRING;
  const bool is_string = e->type == ENTRY_STRING || e->type == ENTRY_CONST_STRING;
  if (want_string != is_string || (!want_string && type != e->type)) {
    diag("%s (entry_get): key type not same\n", kDiagOrigin);
    // A number is never handed out as an address.
    if (want_string) return v;
  }
  static_assert(sizeof(v) == sizeof(e->value));
  std::memcpy(&v, &e->value, sizeof v);
  return v;
}

int32_t entry_get_type(const char* key, entry_list* list) {
  if (list == nullptr || list->count == 0 || find_key(list, key) != 0) return 0;
  return list->cursor->type;
}

entry_list* entry_zap_key(const char* key, entry_list* list) {
  if (list == nullptr || list->count == 0 || find_key(list, key) != 0) {
    diag("%s (entry_zap_key): key doen't exist\n", kDiagOrigin);
    return list;
  }
  entry* e = list->cursor;
  if (e->prev != nullptr) e->prev->next = e->next;
  if (e->next != nullptr) e->next->prev = e->prev;
  if (e->next != nullptr) {
    list->cursor = e->next;  // same index
  } else {
    list->cursor = e->prev;
    --list->cursor_index;
  }
  free_entry(e);
  if (--list->count == 0) {
    std::free(list);
    return nullptr;
  }
  return list;
}

entry* entry_at(entry_list* list, int32_t n) {
  if (list == nullptr || n < 0 || n >= list->count) return nullptr;
  move_cursor(list, n);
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
  entry_list* copy = static_cast<entry_list*>(std::calloc(1, sizeof(entry_list)));
  if (copy == nullptr) return nullptr;
  entry* tail = nullptr;
  for (const entry* e = first_entry(list); e != nullptr; e = e->next) {
    entry_value v{};
    std::memcpy(&v, &e->value, sizeof v);
    entry* n = new_keyval(e->key, e->type, v, tail, nullptr);
    if (n == nullptr) {
      entry_list_free(copy);
      return nullptr;
    }
    if (copy->cursor == nullptr) copy->cursor = n;
    tail = n;
    ++copy->count;
  }
  copy->cursor_index = 0;
  return copy;
}

void entry_list_free(entry_list* list) {
  if (list == nullptr) return;
  entry* e = first_entry(list);
  while (e != nullptr) {
    entry* next = e->next;
    free_entry(e);
    e = next;
  }
  std::free(list);
}
