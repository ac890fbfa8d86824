#include "thamwick3/prosody/pro_cell_pool.h"

ProsodyCellPool::ProsodyCellPool(int capacity) {
  cells_.reserve(capacity > 0 ? capacity : 0);
  for (int i = 0; i < capacity; ++i) {
    cell* c = cell_new();
    if (!c) break;
    cells_.push_back(c);
  }
}

ProsodyCellPool::~ProsodyCellPool() {
  for (cell* c : cells_) cell_free(c);
}

node* ProsodyCellPool::new_node(stream* s, node* parent) {
  if (used_ < capacity()) {
    cell* c = cells_[used_];
    node* n = node_new(s, c, nullptr, parent);
    if (n) ++used_;
    return n;
  }
  cell* own = cell_new();
  if (!own) return nullptr;
  node* n = node_new(s, own, cell_free_value, parent);
  if (!n) cell_free(own);
  return n;
}

void ProsodyCellPool::reset() {
  for (int i = 0; i < used_; ++i) cell_clear(cells_[i]);
  used_ = 0;
}
