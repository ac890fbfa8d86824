/*
 * Decodes one binary EST track from the front of a byte view. read_track checks the header against
 * the caller's TrackShape, works out how many bytes the frames need, then walks them and validates
 * each time, flag and kept value. read_est_track calls it with the shape of a diphone's LPC track
 * and moves the result into an LpcTrack. The track and *used are written on success alone.
 */
#include "tools/festvox/est_track.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/byteio.h"
#include "tools/festvox/header_lines.h"

namespace kvx::festvox {

namespace {

constexpr std::string_view kEnd = "EST_Header_End";

float read_float(const char* p, bool big_endian) {
  const uint32_t bits = big_endian ? kvx::get_be32(p) : kvx::get_le32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Callers may pass *error itself as text: the new string is complete before it is assigned.
bool fail(std::string* error, const std::string& text) {
  *error = "track: " + text;
  return false;
}

}  // namespace

bool read_track(std::string_view data, const TrackShape& shape, EstTrack* track, size_t* used,
                std::string* error) {
  HeaderLines header;
  if (!header.read(data, "EST_File Track", kEnd, error)) return fail(error, *error);
  const std::string* type = header.value("DataType");
  const std::string* order = header.value("ByteOrder");
  const std::string* breaks = header.value("BreaksPresent");
  if (type == nullptr || *type != "binary") return fail(error, "DataType is not binary");
  if (order == nullptr || (*order != "01" && *order != "10")) return fail(error, "ByteOrder is neither 01 nor 10");
  if (breaks == nullptr || *breaks != "true") return fail(error, "BreaksPresent is not true");
  long frames = 0;
  long channels = 0;
  if (!header.number("NumFrames", 1, shape.max_frames, &frames, error) ||
      !header.number("NumChannels", shape.min_channels, shape.max_channels, &channels, error))
    return fail(error, *error);
  if (shape.keep_values && shape.kept_from > channels) return fail(error, "too few channels");

  const bool big_endian = *order == "10";
  // The two extra floats are the frame time and the break flag. With 17 channels a frame is 19
  // floats, 76 bytes.
  const size_t per_frame = static_cast<size_t>(channels) + 2;
  const size_t bytes = static_cast<size_t>(frames) * per_frame * 4;
  // The header was read out of data, so the subtraction cannot wrap below zero.
  if (data.size() - header.size() < bytes)
    return fail(error, std::to_string(frames) + " frames run past the end of the data");

  EstTrack t;
  t.kept = shape.keep_values ? static_cast<int>(channels) - shape.kept_from : 0;
  t.times.reserve(static_cast<size_t>(frames));
  t.values.reserve(static_cast<size_t>(frames) * static_cast<size_t>(t.kept));
  const char* p = data.data() + header.size();
  for (long k = 0; k < frames; ++k, p += per_frame * 4) {
    const double time = read_float(p, big_endian);
    // A break (flag 0) would leave a frame without values, and the frames
    // are counted as marks: refused.
    if (read_float(p + 4, big_endian) != 1.0f)
      return fail(error, "frame " + std::to_string(k) + " is not a frame with values");
    // The first frame has no predecessor and may lie at 0; a later one must be strictly after the
    // one before.
    if (!std::isfinite(time) || time < 0 || (!t.times.empty() && time <= t.times.back()))
      return fail(error, "frame " + std::to_string(k) + " has a time that is not after the previous frame's");
    for (int c = 0; c < t.kept; ++c) {
      // Channel values start 8 bytes into the frame, so with kept_from 1 the first kept value is
      // at byte 12.
      const float v = read_float(p + 4 * (2 + static_cast<size_t>(shape.kept_from + c)), big_endian);
      if (!std::isfinite(v)) return fail(error, "frame " + std::to_string(k) + " has a value that is not finite");
      t.values.push_back(v);
    }
    t.times.push_back(time);
  }
  *track = std::move(t);
  *used = header.size() + bytes;
  return true;
}

bool read_est_track(std::string_view data, LpcTrack* track, size_t* used, std::string* error) {
  // Channel 0 (lpc_0) is the frame's power; the coefficients follow it.
  TrackShape shape;
  // One power channel and at least one coefficient; the upper limit likewise allows the power on
  // top of kMaxLpcOrder.
  shape.min_channels = 2;
  shape.max_channels = kMaxLpcOrder + 1;
  shape.kept_from = 1;
  shape.keep_values = true;
  EstTrack t;
  if (!read_track(data, shape, &t, used, error)) return false;
  track->order = t.kept;
  track->times = std::move(t.times);
  track->coefs = std::move(t.values);
  return true;
}

}  // namespace kvx::festvox
