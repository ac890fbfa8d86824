// A fixed set of cell lists for the nodes the prosody stages create
// (constituents, hyphen words, pause phonemes), reused from one utterance to
// the next. Past its capacity a node gets a cell of its own, freed with the
// node.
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

  int used() const { return used_; }
  int capacity() const { return static_cast<int>(cells_.size()); }

 private:
  std::vector<cell*> cells_;
  int used_ = 0;
};
