/*
 * Turns the bytes of a recording into a sampling rate and 16-bit samples in one forward walk over
 * the file's chunks. The walk remembers only whether a fmt chunk has been accepted, and it ends at
 * the first data chunk. Every refusal goes through fail(), which sets the error text and returns
 * false. The rate is stored before the samples are reached, so the caller's wave may be half
 * filled after a failure.
 */
#include "tools/festvox/riff_wave.h"

#include <algorithm>

#include "base/byteio.h"

namespace kvx::festvox {

namespace {

constexpr size_t kChunkHeader = 8;
constexpr size_t kFormatSize = 16;
constexpr uint16_t kPcm = 1;
constexpr uint32_t kMinRate = 8000;
constexpr uint32_t kMaxRate = 96000;

bool fail(std::string* error, const std::string& text) {
  *error = "wave: " + text;
  return false;
}

}  // namespace

bool read_riff_wave(std::string_view data, PcmWave* wave, std::string* error) {
  if (data.size() < 12 || data.substr(0, 4) != "RIFF" || data.substr(8, 4) != "WAVE")
    return fail(error, "not a RIFF WAVE file");
  // The RIFF size may round the last chunk up; the chunks are read within
  // the smaller of it and the file.
  const size_t end = std::min<size_t>(data.size(), static_cast<size_t>(kvx::get_le32(data.data() + 4)) + 8);
  bool format = false;
  size_t at = 12;
  // A tail of fewer than 8 bytes cannot hold a chunk header and ends the walk. The condition also
  // keeps body at or below end, so end - body cannot wrap.
  while (at + kChunkHeader <= end) {
    const std::string_view id = data.substr(at, 4);
    const size_t size = kvx::get_le32(data.data() + at + 4);
    const size_t body = at + kChunkHeader;
    if (size > end - body) return fail(error, "chunk '" + std::string(id) + "' runs past the end of the file");
    if (id == "fmt ") {
      if (size < kFormatSize) return fail(error, "the fmt chunk is too short");
      const char* f = data.data() + body;
      const uint16_t tag = kvx::get_le16(f);
      const uint16_t channels = kvx::get_le16(f + 2);
      const uint32_t rate = kvx::get_le32(f + 4);
      const uint16_t bits = kvx::get_le16(f + 14);
      if (tag != kPcm || channels != 1 || bits != 16)
        return fail(error, "not 16-bit PCM on one channel (format " + std::to_string(tag) + ", " +
                               std::to_string(channels) + " channels, " + std::to_string(bits) + " bits)");
      if (rate < kMinRate || rate > kMaxRate) return fail(error, "sampling rate " + std::to_string(rate) + " Hz");
      wave->rate = static_cast<int>(rate);
      format = true;
    } else if (id == "data") {
      if (!format) return fail(error, "the data chunk comes before the fmt chunk");
      if (size == 0 || size % 2 != 0) return fail(error, "the data chunk holds no whole 16-bit samples");
      wave->samples.resize(size / 2);
      for (size_t i = 0; i < wave->samples.size(); ++i)
        wave->samples[i] = static_cast<int16_t>(kvx::get_le16(data.data() + body + 2 * i));
      return true;
    }
    // Chunks start on even offsets, and the size field leaves out the pad byte: a 5-byte chunk
    // whose body is at 44 is followed by one at 50.
    at = body + size + (size & 1);
  }
  return fail(error, format ? "no data chunk" : "no fmt chunk");
}

}  // namespace kvx::festvox
