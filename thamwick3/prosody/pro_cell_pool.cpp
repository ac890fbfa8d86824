/*
 * Hands out kept cells in order, with m_handed marking where the used ones end, and makes a cell
 * only when that mark reaches the end of m_cells.
 */
#include "thamwick3/prosody/pro_cell_pool.h"

ProsodyCellPool::ProsodyCellPool(int capacity) : m_capacity(capacity > 0 ? capacity : 0) {}

ProsodyCellPool::~ProsodyCellPool() {
  for (cell* c : m_cells) cell_free(c);
}

node* ProsodyCellPool::new_node(stream* s, node* parent) {
  if (m_handed < static_cast<int>(m_cells.size())) {  // a cell kept from earlier utterances
    // The null free function leaves the cell with the pool, whose destructor frees it.
    node* n = node_new(s, m_cells[m_handed], nullptr, parent);
    if (n) ++m_handed;
    return n;
  }
  return new_node_past_kept(s, parent);
}

node* ProsodyCellPool::new_node_past_kept(stream* s, node* parent) {
  if (m_handed < 2 * m_capacity) {
    if (cell* c = cell_new()) {
      m_cells.push_back(c);
      // m_cells is now longer than m_handed, so this recurses only once.
      return new_node(s, parent);  // the cell just kept
    }
  }
  cell* own = cell_new();
  if (!own) return nullptr;
  node* n = node_new(s, own, cell_free_value, parent);
  if (!n) cell_free(own);
  return n;
}

void ProsodyCellPool::reset() {
  for (int i = 0; i < m_handed; ++i) cell_clear(m_cells[i]);
  m_handed = 0;
}
