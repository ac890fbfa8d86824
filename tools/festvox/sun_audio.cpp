/*
 * Decodes a mu-law audio image into linear samples. The header fields are checked before any
 * sample is touched, and the result is built in a local Residual, so the caller's one is unchanged
 * after a failure.
 */
#include "tools/festvox/sun_audio.h"

#include "base/byteio.h"

namespace kvx::festvox {

namespace {

constexpr uint32_t kMagic = 0x2e736e64;  // ".snd"
constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kMuLaw = 1;

bool fail(std::string* error, const std::string& text) {
  *error = "residual: " + text;
  return false;
}

}  // namespace

int16_t g711_mulaw_expand(uint8_t code) {
  // Mu-law codes are stored with their bits inverted. The cast drops the high bits that ~ sets
  // when the code is promoted to int.
  const int c = static_cast<uint8_t>(~code);
  const int exponent = (c >> 4) & 7;
  // The bias 0x84 is added before the shift and taken off after it: code 0x00 gives c = 0xFF, (120
  // + 132) << 7 = 32256, and so -32124.
  const int magnitude = (((c & 0x0F) << 3) + 0x84) << exponent;
  return static_cast<int16_t>((c & 0x80) != 0 ? 0x84 - magnitude : magnitude - 0x84);
}

bool read_sun_residual(std::string_view data, Residual* residual, std::string* error) {
  if (data.size() < kHeaderSize) return fail(error, "the audio header is cut short");
  const char* h = data.data();
  if (kvx::get_be32(h) != kMagic) return fail(error, "the audio header has no .snd magic");
  const uint32_t offset = kvx::get_be32(h + 4);
  const uint32_t size = kvx::get_be32(h + 8);
  const uint32_t encoding = kvx::get_be32(h + 12);
  const uint32_t rate = kvx::get_be32(h + 16);
  const uint32_t channels = kvx::get_be32(h + 20);
  if (encoding != kMuLaw) return fail(error, "encoding " + std::to_string(encoding) + " is not 8-bit mu-law (1)");
  if (channels != 1) return fail(error, std::to_string(channels) + " channels, not one");
  if (rate < 4000 || rate > 48000) return fail(error, "sampling rate " + std::to_string(rate) + " Hz");
  // This must come before the size check, whose data.size() - offset would wrap for an offset
  // beyond the data.
  if (offset < kHeaderSize || offset > data.size()) return fail(error, "the data offset lies outside the file");
  if (size > kMaxResidualSamples || size > data.size() - offset)
    return fail(error, std::to_string(size) + " samples run past the end of the data");
  Residual r;
  r.rate = static_cast<int>(rate);
  r.samples.reserve(size);
  for (uint32_t i = 0; i < size; ++i) r.samples.push_back(g711_mulaw_expand(static_cast<uint8_t>(h[offset + i])));
  *residual = std::move(r);
  return true;
}

}  // namespace kvx::festvox
