// A set of cell lists for the nodes the prosody stages create (incoming
// records, syllables, phones, constituents, pause phonemes), reused from one
// utterance to the next: a cleared cell keeps its storage, so refilling it
// allocates nothing. A cell is made when first needed (an open channel that
// has not spoken holds none). The pool keeps up to twice its capacity for
// the utterances that need more; past that a node gets a cell of its own,
// freed with the node.
#pragma once

#include <vector>

#include "global/libtarch/cell.h"
#include "global/libtarch/node.h"

class ProsodyCellPool {
 public:
  explicit ProsodyCellPool(int capacity);
  ~ProsodyCellPool();
  ProsodyCellPool(const ProsodyCellPool&) = delete;
  ProsodyCellPool& operator=(const ProsodyCellPool&) = delete;

  // A new node of s under parent (a root when parent is null) holding an
  // empty cell: the next one of the pool, or an own cell when the pool is
  // used up. Null when memory runs out.
  node* new_node(stream* s, node* parent);

  // Empties the cells handed out and makes the whole pool free again. The
  // nodes holding them must be gone (or emptied) first.
  void reset();

  // Cells of the capacity handed out (the cells kept past it not counted).
  int used() const { return m_handed < m_capacity ? m_handed : m_capacity; }
  int capacity() const { return m_capacity; }

 private:
  // new_node once the kept cells are all handed out: a new cell kept when
  // there is room, else an own cell.
  node* new_node_past_kept(stream* s, node* parent);

  std::vector<cell*> m_cells;  // the cells kept, in the order they were first handed out
  int m_capacity = 0;          // the cells every utterance may use
  int m_handed = 0;            // cells of m_cells handed out since the last reset
};
