// Zeroed allocation of the containers' small blocks.
#pragma once

#include <cstdlib>
#include <cstring>

namespace tarch {

// One zeroed T from malloc, NULL when memory runs out. The containers make
// and free their small blocks (links, nodes, entry lists, cells) by the
// ten thousand; glibc's calloc bypasses the per-thread cache of freed
// blocks that malloc serves them from, which makes it several times slower.
template <class T>
T* zeroed() {
  void* p = std::malloc(sizeof(T));
  if (p != nullptr) std::memset(p, 0, sizeof(T));
  return static_cast<T*>(p);
}

}  // namespace tarch
