// Arrays of item headers in output order (see yyy_ml.h).
#include <cstring>

#include "global/lib_ucs/yyy_cell/yyy_ml.h"

namespace {

// Clearing the source leaves one header referring to the payload, so append and put hand an item
// over instead of duplicating it.
void move_item(SycItem* to, SycItem* from) {
  *to = *from;
  *from = SycItem{SYC_NULL, 0, 0};
}

}  // namespace

int yyy_items_append(SycItem* items, int count, int capacity, SycItem* item) {
  if (count >= capacity) return count;
  move_item(&items[count], item);
  return count + 1;
}

void yyy_items_get(const SycItem* items, int count, int capacity, SycItem* out, int index) {
  if (count != 0 && index >= 0 && index < count && count <= capacity) *out = items[index];
}

int yyy_items_insert(SycItem* items, int count, int capacity, const SycItem* item, int index) {
  if (count == 0 || count >= capacity || index < 0 || index >= capacity) return count;
  // Source and target ranges overlap, hence memmove: with count 3 and index 1, slots 1 and 2 go to
  // 2 and 3.
  if (index < count) std::memmove(items + index + 1, items + index, sizeof(SycItem) * static_cast<size_t>(count - index));
  // Unlike append and put, this leaves the caller's header set, so both headers now refer to the
  // same payload.
  items[index] = *item;
  if (count + 1 < capacity) items[count + 1] = SycItem{SYC_NULL, 0, 0};
  return count + 1;
}

int yyy_items_put(SycItem* items, int count, int capacity, SycItem* item, int index) {
  if (index < 0 || index > count || count >= capacity) return count;
  move_item(&items[index], item);
  return 0;
}
