// Owned copies of items.
#include <cstring>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"

SycItem yyy_item_copy(SycTask* task, const SycItem* item) {
  const int size = SycItemSize(*item);
  // Zero-length items return here too, so the header comes back unchanged and still refers to
  // whatever payload the source had, not a copy.
  if (size == 0 || SycItemPayload(*item) == nullptr) return *item;
  SycItem copy{item->kind, static_cast<int16_t>(size), 0};
  if (SycTake(task, &copy) < 0) return SycItem{SYC_NULL, 0, 0};
  std::memcpy(SycItemPayload(copy), SycItemPayload(*item), static_cast<size_t>(size));
  return copy;
}
