// The binary EST track of one diphone in a festvox group file: an ASCII
// header ("EST_File Track", "DataType binary", "NumFrames n", "ByteOrder 01"
// (little-endian) or "10" (big-endian), "NumChannels c", "BreaksPresent
// true", channel names ..., "EST_Header_End"), then per frame 32-bit floats
// in the header's byte order: the frame time in seconds, the break flag
// (1: the frame has values), and the c channels: lpc_0 (the frame's power)
// followed by the c - 1 predictor coefficients.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::festvox {

inline constexpr int kMaxLpcOrder = 32;
inline constexpr int kMaxTrackFrames = 4096;

// The LPC frames of one diphone.
struct LpcTrack {
  int order = 0;                 // coefficients a_1 .. a_order per frame
  std::vector<double> times;     // seconds, strictly increasing
  std::vector<float> coefs;      // times.size() x order, frame by frame
  int frames() const { return static_cast<int>(times.size()); }
  const float* frame(int k) const { return coefs.data() + static_cast<size_t>(k) * static_cast<size_t>(order); }
};

// Reads the track that starts at the beginning of data. *used receives the
// bytes it occupies. False with the reason when the header or the frames
// are malformed: a missing or unknown key value, a frame count or order
// out of range, frames running past data, a time or coefficient that is
// not finite, times not increasing, a break (flag other than 1).
bool read_est_track(std::string_view data, LpcTrack* track, size_t* used, std::string* error);

}  // namespace kvx::festvox
