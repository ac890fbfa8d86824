// The track record of the Dutch prosody: aligned per-position arrays
// (tracks) of one type each. Types 1 to 3 hold a byte per position, 4 and 5
// two bytes, 6 and 7 four bytes, other types nothing. The capacity grows in
// steps of 256 positions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr uint32_t DVF_TRACK_BYTES = 1;
inline constexpr uint32_t DVF_TRACK_SHORTS = 4;

struct DvfTrack {
  uint32_t type = 0;
  std::vector<uint8_t> data;  // capacity x element size bytes
};

struct DvfTracks {
  std::vector<DvfTrack> tracks;
  uint16_t capacity = 0;
  uint16_t length = 0;
};

// The element size of a track type.
int tracks_element_size(uint32_t type);

// A record of count tracks of type 0; null for count 0.
std::unique_ptr<DvfTracks> tracks_new(int count);
// Appends src's positions to dst (dst empty: it takes src's types first).
// -2 when the counts or types differ, -1 when the length would pass
// 65535, else 0.
int tracks_append(DvfTracks& dst, const DvfTracks& src);
// Grows every track to the length rounded up to 256 positions.
int tracks_reserve(DvfTracks& rec);
// Sets the length (growing the tracks, new positions zero).
int tracks_resize(DvfTracks& rec, int length);
// Adds a zeroed track of a type.
int tracks_add(DvfTracks& rec, uint32_t type);
// Removes track i; the later tracks move down. -1 beyond the count.
int tracks_remove(DvfTracks& rec, int i);
// Copies length x element size bytes into track i. -1 beyond the count.
int tracks_set(DvfTracks& rec, int i, const void* data);
int tracks_length(const DvfTracks& rec);
// Track i's data; null beyond the count.
uint8_t* tracks_data(DvfTracks& rec, int i);
