// A map from nodes to values for one pass over an utterance: open addressing
// over a table sized at the start of the pass. Its storage is kept from one
// pass to the next, so a pass allocates nothing once the table has grown to
// the longest utterance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "global/libtarch/node.h"

template <typename T>
class NodeMap {
 public:
  // Empties the map and sizes it for count nodes.
  void reset(size_t count) {
    m_bits = 4;
    while (m_bits < 62 && (size_t{1} << m_bits) < 2 * count) ++m_bits;
    m_keys.assign(size_t{1} << m_bits, nullptr);
    m_values.resize(m_keys.size());
  }

  // Sets the value of key (a node set again keeps its last value). The map
  // must hold fewer nodes than it was sized for.
  void set(const node* key, const T& value) {
    const size_t at = slot(key);
    m_keys[at] = key;
    m_values[at] = value;
  }

  // The value of key, null when it has none.
  const T* find(const node* key) const {
    if (m_keys.empty()) return nullptr;
    const size_t at = slot(key);
    return m_keys[at] == key ? &m_values[at] : nullptr;
  }

 private:
  // The slot holding key, else the empty slot where it would go.
  size_t slot(const node* key) const {
    const size_t mask = m_keys.size() - 1;
    size_t at = static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15u) >> (64 - m_bits)) & mask;
    while (m_keys[at] != nullptr && m_keys[at] != key) at = (at + 1) & mask;
    return at;
  }

  unsigned m_bits = 4;
  std::vector<const node*> m_keys;
  std::vector<T> m_values;
};
