// Binary EST tracks: an ASCII header ("EST_File Track", "DataType binary",
// "NumFrames n", "ByteOrder 01" (little-endian) or "10" (big-endian),
// "NumChannels c", "BreaksPresent true", channel names ...,
// "EST_Header_End"), then per frame 32-bit floats in the header's byte
// order: the frame time in seconds, the break flag (1: the frame has
// values), and the c channel values.
//
// Two kinds are read: the LPC track of one diphone in a festvox group file
// (channel lpc_0, the frame's power, then the predictor coefficients) and
// the track of a recorded utterance, of which only the frame times are
// taken (its channels, mel cepstra or others, are skipped).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::festvox {

inline constexpr int kMaxLpcOrder = 32;
inline constexpr int kMaxTrackFrames = 4096;
// An utterance's track: up to 30 minutes of 10 ms frames, 256 channels.
inline constexpr int kMaxUtteranceFrames = 180000;
inline constexpr int kMaxTrackChannels = 256;

// What a track may hold.
struct TrackShape {
  long min_channels = 1;
  long max_channels = kMaxTrackChannels;
  long max_frames = kMaxTrackFrames;
  int kept_from = 0;      // the first channel whose values are kept
  bool keep_values = false;
};

// The frames of a track: their times and, when kept, the values of
// channels kept_from .. channels - 1.
struct EstTrack {
  std::vector<double> times;   // seconds, strictly increasing, not negative
  int kept = 0;                // channels kept per frame
  std::vector<float> values;   // times.size() x kept, frame by frame, all finite
};

// Reads the track that starts at the beginning of data. *used receives the
// bytes it occupies. False with the reason when the header or the frames
// are malformed: a missing or unknown key value, a frame or channel count
// out of range, frames running past data, a time or kept value that is not
// finite, times not increasing, a break (flag other than 1).
bool read_track(std::string_view data, const TrackShape& shape, EstTrack* track, size_t* used,
                std::string* error);

// The LPC frames of one diphone.
struct LpcTrack {
  int order = 0;                 // coefficients a_1 .. a_order per frame
  std::vector<double> times;     // seconds, strictly increasing
  std::vector<float> coefs;      // times.size() x order, frame by frame
  int frames() const { return static_cast<int>(times.size()); }
  const float* frame(int k) const { return coefs.data() + static_cast<size_t>(k) * static_cast<size_t>(order); }
};

// Reads a diphone's LPC track (read_track with 2 to kMaxLpcOrder + 1
// channels and at most kMaxTrackFrames frames, the coefficients kept).
bool read_est_track(std::string_view data, LpcTrack* track, size_t* used, std::string* error);

}  // namespace kvx::festvox
