// Notification frames built by hand for the reader tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/byteio.h"
#include "client/wireproto.h"

namespace kvx::test {

// A notification frame in the wire's little-endian order (wparam 5,
// lparam 6), with data of the given kind when there is data.
inline std::vector<unsigned char> notification(uint32_t id, uint32_t flags, const std::vector<unsigned char>& data,
                                               uint32_t kind = WPD_AUDIO) {
  using namespace kvx::wire;
  std::vector<unsigned char> f(kInBaseSize + data.size(), 0);
  kvx::put_le32(&f[kInTotal], static_cast<uint32_t>(f.size()));
  kvx::put_le32(&f[kInValue], data.empty() ? 0 : kind);
  kvx::put_le32(&f[kInDataLength], static_cast<uint32_t>(data.size()));
  kvx::put_le32(&f[kInId], id);
  kvx::put_le32(&f[kInWparam], 5);
  kvx::put_le32(&f[kInLparam], 6);
  kvx::put_le32(&f[kInFlags], flags);
  std::copy(data.begin(), data.end(), f.begin() + kInHeaderSize);
  return f;
}

// n bytes that differ from their neighbours.
inline std::vector<unsigned char> pattern(size_t n) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7);
  return v;
}

}  // namespace kvx::test
