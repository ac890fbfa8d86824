// The RIFF WAVE header that wavegen writes in front of the audio.
//
// The header is 48 bytes: a RIFF chunk holding a 20-byte "fmt " block (the
// format record with a zero extra size and two padding bytes) and the
// "data" chunk header. All numbers are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kvx::wavegen {

inline constexpr std::size_t kWaveHeaderSize = 48;
// The RIFF size field counts everything after itself: the header's other 40
// bytes and the audio.
inline constexpr uint32_t kRiffOverhead = 40;
// The largest audio size whose RIFF size still fits the 32-bit field.
inline constexpr uint64_t kMaxAudioBytes = 0xFFFFFFFFu - kRiffOverhead;

inline constexpr uint16_t kFormatPcm = 1;
inline constexpr uint16_t kFormatALaw = 6;
inline constexpr uint16_t kFormatMuLaw = 7;

// The format record of the "fmt " block.
struct WaveFormat {
  uint16_t format_tag;
  uint16_t channels;
  uint32_t samples_per_sec;
  uint32_t bytes_per_sec;
  uint16_t block_align;
  uint16_t bits_per_sample;

  bool operator==(const WaveFormat&) const = default;
};

// The format a voice produces, told by the rate suffix in its name ("16",
// "8", "11", "22", "8a", "8mu"). The suffixes are looked for anywhere in the
// name, and a later one in the order "8", "8a", "8mu", "16", "11", "22"
// overrides an earlier one. No suffix: no format.
std::optional<WaveFormat> wave_format_for_voice(std::string_view voice);

// The 48 header bytes for audio_bytes bytes of audio (at most
// kMaxAudioBytes).
std::array<uint8_t, kWaveHeaderSize> encode_wave_header(const WaveFormat& format,
                                                        uint32_t audio_bytes);

}  // namespace kvx::wavegen
