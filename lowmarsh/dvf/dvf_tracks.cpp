// The track record (see dvf_tracks.h).
#include "lowmarsh/dvf/dvf_tracks.h"

#include <cstring>

namespace {

// Keeps a set of byte buffers in step, all with the same number of positions. A change of length
// goes through tracks_resize, which records the new length and has tracks_reserve size the buffers
// from it; tracks_append does this first and copies afterwards. A pointer from tracks_data can go
// stale once the buffers are resized, so it should be fetched again.
constexpr int kStep = 256;
constexpr int kMaxLength = 65535;

void grow(DvfTrack& t, int capacity) {
  // Bytes already there are kept and new ones are zero. A type without an element size gets an
  // empty buffer.
  t.data.resize(static_cast<size_t>(capacity) * static_cast<size_t>(tracks_element_size(t.type)), 0);
}

}  // namespace

int tracks_element_size(uint32_t type) {
  if (type >= 1 && type <= 3) return 1;
  if (type == 4 || type == 5) return 2;
  if (type == 6 || type == 7) return 4;
  return 0;
}

std::unique_ptr<DvfTracks> tracks_new(int count) {
  if (count <= 0) return nullptr;
  auto rec = std::make_unique<DvfTracks>();
  rec->tracks.resize(static_cast<size_t>(count));
  return rec;
}

int tracks_reserve(DvfTracks& rec) {
  // Rounds up to whole steps: length 0 stays 0, 1 and 256 give 256, 257 gives 512.
  const int capacity = (rec.length + kStep - 1) / kStep * kStep;
  if (capacity > kMaxLength + 1) return -1;
  for (DvfTrack& t : rec.tracks) grow(t, capacity);
  // The greatest length, 65535, rounds up to 65536, which 16 bits cannot hold. The buffers get the
  // full size, while the recorded capacity stops at 65535.
  rec.capacity = static_cast<uint16_t>(capacity > kMaxLength ? kMaxLength : capacity);
  return 0;
}

int tracks_resize(DvfTracks& rec, int length) {
  if (length < 0 || length > kMaxLength) return -1;
  const int old = rec.length;
  rec.length = static_cast<uint16_t>(length);
  if (tracks_reserve(rec) != 0) return -1;
  for (DvfTrack& t : rec.tracks) {
    const size_t size = static_cast<size_t>(tracks_element_size(t.type));
    // Shortening leaves old bytes behind within the same step, so growth has to clear them: going
    // from 200 to 100 and then to 150 zeroes positions 100 to 149.
    if (length > old) std::memset(t.data.data() + old * size, 0, (static_cast<size_t>(length - old)) * size);
  }
  return 0;
}

int tracks_append(DvfTracks& dst, const DvfTracks& src) {
  if (dst.length == 0 && dst.tracks.size() == src.tracks.size()) {
    // Has to come before the type comparison, which would otherwise refuse a fresh record, and
    // before the resize, which takes the element sizes from these types.
    for (size_t i = 0; i < src.tracks.size(); ++i) dst.tracks[i].type = src.tracks[i].type;
  }
  if (dst.tracks.size() != src.tracks.size()) return -2;
  for (size_t i = 0; i < src.tracks.size(); ++i)
    if (dst.tracks[i].type != src.tracks[i].type) return -2;
  // Read before tracks_resize overwrites the length, since it marks where the copied positions
  // begin.
  const int old = dst.length;
  if (old + src.length > kMaxLength) return -1;
  if (tracks_resize(dst, old + src.length) != 0) return -1;
  for (size_t i = 0; i < src.tracks.size(); ++i) {
    const size_t size = static_cast<size_t>(tracks_element_size(src.tracks[i].type));
    if (size == 0 || src.length == 0) continue;
    std::memcpy(dst.tracks[i].data.data() + old * size, src.tracks[i].data.data(), src.length * size);
  }
  return 0;
}

int tracks_add(DvfTracks& rec, uint32_t type) {
  DvfTrack t;
  t.type = type;
  grow(t, rec.capacity);
  rec.tracks.push_back(std::move(t));
  return 0;
}

int tracks_remove(DvfTracks& rec, int i) {
  if (i < 0 || i >= static_cast<int>(rec.tracks.size())) return -1;
  rec.tracks.erase(rec.tracks.begin() + i);
  return 0;
}

int tracks_set(DvfTracks& rec, int i, const void* data) {
  if (i < 0 || i >= static_cast<int>(rec.tracks.size()) || data == nullptr) return -1;
  DvfTrack& t = rec.tracks[static_cast<size_t>(i)];
  // The caller's data must hold this many bytes: 300 positions of type 4 take 600.
  const size_t bytes = static_cast<size_t>(rec.length) * static_cast<size_t>(tracks_element_size(t.type));
  if (bytes > 0) std::memcpy(t.data.data(), data, bytes);
  return 0;
}

int tracks_length(const DvfTracks& rec) { return rec.length; }

uint8_t* tracks_data(DvfTracks& rec, int i) {
  if (i < 0 || i >= static_cast<int>(rec.tracks.size())) return nullptr;
  return rec.tracks[static_cast<size_t>(i)].data.data();
}
