// A fixed code list of the Spanish analysis: at most N - 1 codes and the
// end code 3002. A push past the capacity is refused and noted, so that a
// step that fills a list stops instead of overrunning it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sierrano/sierr/sierr_codes.h"

namespace sierr {

template <size_t N>
struct CodeList {
  static constexpr int kCapacity = static_cast<int>(N) - 1;

  // The count and the flag first: a list cleared or filled a little
  // touches only its first page.
  int n = 0;
  bool full = false;  // a push was refused
  int32_t v[N];

  void clear() {
    n = 0;
    full = false;
    v[0] = kListEnd;
  }
  bool push(int32_t code) {
    if (n >= kCapacity) {
      full = true;
      return false;
    }
    v[n++] = code;
    v[n] = kListEnd;
    return true;
  }
  bool room(int count) const { return n + count <= kCapacity; }
  // Ends the list at n codes (n is kept within the capacity).
  void end_at(int count) {
    n = count < 0 ? 0 : (count > kCapacity ? kCapacity : count);
    v[n] = kListEnd;
  }
  int32_t operator[](int i) const { return v[i]; }
  int32_t& operator[](int i) { return v[i]; }
};

}  // namespace sierr
