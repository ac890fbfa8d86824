/*
 * Converts the records carried as frame data between structs and fixed-size byte images. The
 * Encode and Decode functions work field by field in little-endian order, so neither struct
 * padding nor the host's byte order reaches the wire. For a peer of the other order, a Swap
 * function goes over the image after encoding or before decoding, touching the integers and
 * leaving text alone. No function checks a buffer's length: the caller provides the full record
 * size from wireproto.h.
 */
#include "client/wirerecords.h"

#include <cstring>

#include "base/bounded.h"
#include "base/byteio.h"

using namespace kvx::wire;

namespace {

constexpr size_t kOpenSize = 0;
constexpr size_t kOpenVoice = 4;
constexpr size_t kOpenLanguage = 260;
constexpr size_t kOpenGender = 264;
constexpr size_t kRedirectPort = 128;

}  // namespace

_WOpenParamVodra MakeOpenParam(const char* voice, uint32_t language, uint16_t gender) {
  _WOpenParamVodra params;
  kvx::bounded_copy(params.voice, sizeof params.voice, voice != nullptr ? voice : "");
  params.language = language;
  params.gender = gender;
  return params;
}

void EncodeOpenParam(const _WOpenParamVodra& params, unsigned char* out) {
  // Clears the whole image first, so the two padding bytes at 266, which no later line writes, go
  // out as zero.
  std::memset(out, 0, kOpenParamSize);
  kvx::put_le32(out + kOpenSize, params.size);
  kvx::bounded_copy_n(reinterpret_cast<char*>(out + kOpenVoice), kOpenVoiceSize, params.voice,
                      kOpenVoiceSize);
  kvx::put_le32(out + kOpenLanguage, params.language);
  kvx::put_le16(out + kOpenGender, params.gender);
}

void DecodeOpenParam(const unsigned char* in, _WOpenParamVodra& params) {
  params.size = kvx::get_le32(in + kOpenSize);
  kvx::bounded_copy_n(params.voice, sizeof params.voice, reinterpret_cast<const char*>(in + kOpenVoice),
                      kOpenVoiceSize);
  params.language = kvx::get_le32(in + kOpenLanguage);
  params.gender = kvx::get_le16(in + kOpenGender);
}

void SwapOpenParam(unsigned char* image) {
  swap32_at(image + kOpenSize);
  swap32_at(image + kOpenLanguage);
  // The gender is a 16-bit field: a 32-bit swap would take in the padding at 266 and move the
  // value out of its place.
  swap16_at(image + kOpenGender);
}

void EncodeSrvInfo(const _GET_SRVINFO_DATA& info, unsigned char* out) {
  // The order of this list is the wire layout and must match the list in DecodeSrvInfo; nine words
  // of 4 bytes make up kSrvInfoSize.
  const uint32_t words[] = {info.ServerType,  info.Status,          info.Version,
                            info.InstalledVoices, info.RateMode,    info.MaxChannels,
                            info.MaxRealTimeRate, info.CurrentRate, info.RunningChannels};
  for (size_t i = 0; i < 9; ++i) kvx::put_le32(out + 4 * i, words[i]);
}

void DecodeSrvInfo(const unsigned char* in, _GET_SRVINFO_DATA& info) {
  uint32_t* words[] = {&info.ServerType,  &info.Status,          &info.Version,
                       &info.InstalledVoices, &info.RateMode,    &info.MaxChannels,
                       &info.MaxRealTimeRate, &info.CurrentRate, &info.RunningChannels};
  for (size_t i = 0; i < 9; ++i) *words[i] = kvx::get_le32(in + 4 * i);
}

void SwapSrvInfo(unsigned char* image) {
  for (size_t off = 0; off < kSrvInfoSize; off += 4) swap32_at(image + off);
}

// Goes through a little-endian image, so the result doesn't depend on the host's order: a field of
// 1 becomes 0x01000000, and a second call restores it.
void SwapSrvInfo(_GET_SRVINFO_DATA* info) {
  unsigned char image[kSrvInfoSize];
  EncodeSrvInfo(*info, image);
  SwapSrvInfo(image);
  DecodeSrvInfo(image, *info);
}

void EncodeRedirect(const char* address, uint32_t port, unsigned char* out) {
  std::memset(out, 0, kRedirectSize);
  kvx::bounded_copy(reinterpret_cast<char*>(out), kRedirectAddressSize, address != nullptr ? address : "");
  kvx::put_le32(out + kRedirectPort, port);
}

bool DecodeRedirect(const unsigned char* in, RedirectData& out) {
  out.port = kvx::get_le32(in + kRedirectPort);
  const char* text = reinterpret_cast<const char*>(in);
  const size_t len = strnlen(text, kRedirectAddressSize);
  // A length of 128 means that no terminator was found in the field. The port is already stored by
  // then, even though the result is false.
  if (len == 0 || len == kRedirectAddressSize) return false;
  out.address.assign(text, len);
  return true;
}

void SwapRedirect(unsigned char* image) { swap32_at(image + kRedirectPort); }
