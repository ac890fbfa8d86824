/*
 * Chooses a wave format from a voice name and lays a format out as header bytes. The name is
 * searched for each suffix of a fixed table. The header fields are stored one by one at fixed
 * offsets, so struct padding has no part in the result.
 */
#include "tools/wavegen/wave_header.h"

#include <cstring>

#include "base/byteio.h"

namespace kvx::wavegen {

namespace {

constexpr WaveFormat pcm16(uint32_t rate) {
  // Mono with two bytes a sample: 16000 Hz gives 32000 bytes per second and a block of 2.
  return {kFormatPcm, 1, rate, rate * 2, 2, 16};
}

constexpr WaveFormat g711(uint16_t tag) { return {tag, 1, 8000, 8000, 1, 8}; }

struct SuffixFormat {
  std::string_view suffix;
  WaveFormat format;
};

// In search order: a later match replaces an earlier one.
constexpr SuffixFormat kSuffixFormats[] = {
    {"8", pcm16(8000)},          {"8a", g711(kFormatALaw)}, {"8mu", g711(kFormatMuLaw)},
    {"16", pcm16(16000)},        {"11", pcm16(11025)},      {"22", pcm16(22050)},
};

constexpr uint32_t kFmtBlockSize = 20;

}  // namespace

std::optional<WaveFormat> wave_format_for_voice(std::string_view voice) {
  std::optional<WaveFormat> found;
  for (const auto& entry : kSuffixFormats) {
    // The search goes on after a match: a name with "8mu" matches "8" first and ends as mu-law,
    // and one with both "8" and "16" ends as 16-bit at 16000 Hz.
    if (voice.find(entry.suffix) != std::string_view::npos) found = entry.format;
  }
  return found;
}

std::array<uint8_t, kWaveHeaderSize> encode_wave_header(const WaveFormat& format,
                                                        uint32_t audio_bytes) {
  std::array<uint8_t, kWaveHeaderSize> h{};
  uint8_t* p = h.data();
  std::memcpy(p + 0, "RIFF", 4);
  // 16000 audio bytes give 16040 here and 16000 in the data chunk header.
  put_le32(p + 4, audio_bytes + kRiffOverhead);
  std::memcpy(p + 8, "WAVE", 4);
  std::memcpy(p + 12, "fmt ", 4);
  put_le32(p + 16, kFmtBlockSize);
  put_le16(p + 20, format.format_tag);
  put_le16(p + 22, format.channels);
  put_le32(p + 24, format.samples_per_sec);
  put_le32(p + 28, format.bytes_per_sec);
  put_le16(p + 32, format.block_align);
  put_le16(p + 34, format.bits_per_sample);
  put_le16(p + 36, 0);  // extra size
  put_le16(p + 38, 0);  // padding of the format block
  std::memcpy(p + 40, "data", 4);
  put_le32(p + 44, audio_bytes);
  return h;
}

}  // namespace kvx::wavegen
