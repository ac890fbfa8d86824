// What the process-wide stores of static data (file images, built tables)
// keep once no engine uses it any more: a voice's data stay loaded for the
// next channel that opens on it (one channel per text is the usual use),
// within a bound, the longest unused going first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sycdata_file_id.h"

namespace kvx {

// At most this many unused entries, holding at most this many bytes, are
// kept by a store.
struct StadKeepLimits {
  size_t bytes = 0;
  size_t count = 0;
};

// The unused entries of a store beyond its limits, oldest first: picks,
// one after the other, the entry to let go (idle_of gives an entry's
// last-use stamp, 0 while engines use it; bytes_of its size) and hands it
// to drop, which removes it from entries. Entries in use are never picked.
template <class Entries, class IdleOf, class BytesOf, class Drop>
void stad_trim_unused(Entries& entries, const StadKeepLimits& limits, IdleOf idle_of, BytesOf bytes_of, Drop drop) {
  for (;;) {
    size_t count = 0;
    size_t bytes = 0;
    auto oldest = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      const uint64_t idle = idle_of(*it);
      if (idle == 0) continue;
      ++count;
      bytes += bytes_of(*it);
      if (oldest == entries.end() || idle < idle_of(*oldest)) oldest = it;
    }
    if (oldest == entries.end() || (count <= limits.count && bytes <= limits.bytes)) return;
    drop(oldest);
  }
}

// Lets go of the unused entries of an earlier version of a file (same
// device and inode, changed since): nobody asks for them again. file_of
// gives an entry's file; idle_of and drop are as for stad_trim_unused.
template <class Entries, class FileOf, class IdleOf, class Drop>
void stad_drop_outdated(Entries& entries, const StadFileId& file, FileOf file_of, IdleOf idle_of, Drop drop) {
  for (auto it = entries.begin(); it != entries.end();) {
    const StadFileId& kept = file_of(*it);
    if (idle_of(*it) != 0 && kept.device == file.device && kept.inode == file.inode && !(kept == file)) {
      drop(it);
      it = entries.begin();
    } else {
      ++it;
    }
  }
}

}  // namespace kvx
