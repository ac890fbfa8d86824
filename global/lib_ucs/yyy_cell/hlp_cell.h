// Walking the entries of a helper cell in key order.
#pragma once

#include "global/libtarch/cell.h"

// Calls f(const entry&) for every entry of the cell, in key order.
template <class F>
void hlp_for_each_entry(cell* c, F&& f) {
  if (c == nullptr || c->entries == nullptr) return;
  for (const entry* e = entry_at(c->entries, 0); e != nullptr; e = e->next) f(*e);
}

// The string of a string entry; null for an entry of another type.
inline const char* hlp_entry_string(const entry& e) {
  return e.type == ENTRY_STRING || e.type == ENTRY_CONST_STRING ? e.value.s : nullptr;
}
