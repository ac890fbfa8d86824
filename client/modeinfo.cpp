/*
 * Converts a mode record between its struct and its fixed little-endian image, and reverses the
 * byte order of an image in place. Encoding and decoding go field by field through one set of
 * offsets, so the struct's padding and the host's byte order do not affect the image. The swap
 * works from its own table of runs and needs no decoded record; an image in the other byte order
 * must be swapped before it is decoded. No lengths are passed, so each buffer must hold the whole
 * image.
 */
#include "client/modeinfo.h"

#include <array>
#include <cstring>
#include <utility>

#include "base/byteio.h"

namespace {

constexpr size_t kEngineID = 0;
constexpr size_t kMfgName = 16;
// A name takes 262 two-byte characters, so this is 16 + 524 = 540.
constexpr size_t kProductName = 540;
constexpr size_t kModeID = 1064;
constexpr size_t kModeName = 1080;
constexpr size_t kLanguage = 1604;
constexpr size_t kDialect = 1606;
constexpr size_t kSpeaker = 1734;
constexpr size_t kStyle = 2258;
constexpr size_t kGender = 2782;
constexpr size_t kAge = 2784;
// Age ends at 2786; two bytes of padding bring the 32-bit fields to a multiple of four.
constexpr size_t kFeatures = 2788;  // first of seven u32: up to FormatTag at 2812
constexpr size_t kCmd = 2816;
constexpr size_t kDwordCount = 7;

// Ties the last offset to the protocol's size: 2816 + 40 = 2856.
static_assert(kCmd + kModeCmdSize == kvx::wire::kModeInfoSize);
static_assert(kFeatures + 4 * kDwordCount == kCmd);

// Runs of same-width fields that change with the byte order.
struct SwapRun {
  size_t offset;
  size_t width;
  size_t count;
};
// A GUID needs two runs, one 4-byte word and two 2-byte words. A field added to the codec needs an
// entry here too, or swapped images would decode wrongly.
constexpr SwapRun kSwapRuns[] = {
    {kEngineID, 4, 1},          {kEngineID + 4, 2, 2},
    {kMfgName, 2, kModeNameChars}, {kProductName, 2, kModeNameChars},
    {kModeID, 4, 1},            {kModeID + 4, 2, 2},
    {kModeName, 2, kModeNameChars}, {kLanguage, 2, 1},
    {kDialect, 2, kModeDialectChars}, {kSpeaker, 2, kModeNameChars},
    {kStyle, 2, kModeNameChars},   {kGender, 2, 1},
    {kAge, 2, 1},               {kFeatures, 4, kDwordCount},
};

void put_guid(unsigned char* out, const TTSGUID& guid) {
  kvx::put_le32(out, guid.Data1);
  kvx::put_le16(out + 4, guid.Data2);
  kvx::put_le16(out + 6, guid.Data3);
  std::memcpy(out + 8, guid.Data4, sizeof guid.Data4);
}

void get_guid(const unsigned char* in, TTSGUID& guid) {
  guid.Data1 = kvx::get_le32(in);
  guid.Data2 = kvx::get_le16(in + 4);
  guid.Data3 = kvx::get_le16(in + 6);
  std::memcpy(guid.Data4, in + 8, sizeof guid.Data4);
}

// N comes from the array's type, so the full field is written, including whatever follows a
// terminator.
template <size_t N>
void put_wide(unsigned char* out, const uint16_t (&text)[N]) {
  for (size_t i = 0; i < N; ++i) kvx::put_le16(out + 2 * i, text[i]);
}

template <size_t N>
void get_wide(const unsigned char* in, uint16_t (&text)[N]) {
  for (size_t i = 0; i < N; ++i) text[i] = kvx::get_le16(in + 2 * i);
}

// The seven 32-bit fields from Features to FormatTag, in wire order.
template <typename Mode>
std::array<decltype(&std::declval<Mode&>().Features), kDwordCount> dword_fields(Mode& m) {
  // Mode is deduced as const when encoding and non-const when decoding, so both directions share
  // this one order.
  return {&m.Features, &m.Interfaces, &m.EngineFeatures, &m.SamplesPerSec,
          &m.BaseSpeed, &m.BasePitch, &m.FormatTag};
}

}  // namespace

void EncodeModeInfo(const TTSEMODEINFO& mode, unsigned char* out) {
  // Clears the padding at 2786 and 2787, which no later line writes.
  std::memset(out, 0, kvx::wire::kModeInfoSize);
  put_guid(out + kEngineID, mode.EngineID);
  put_wide(out + kMfgName, mode.MfgName);
  put_wide(out + kProductName, mode.ProductName);
  put_guid(out + kModeID, mode.ModeID);
  put_wide(out + kModeName, mode.ModeName);
  kvx::put_le16(out + kLanguage, mode.Language);
  put_wide(out + kDialect, mode.Dialect);
  put_wide(out + kSpeaker, mode.Speaker);
  put_wide(out + kStyle, mode.Style);
  kvx::put_le16(out + kGender, mode.Gender);
  kvx::put_le16(out + kAge, mode.Age);
  const auto fields = dword_fields(mode);
  for (size_t i = 0; i < kDwordCount; ++i) kvx::put_le32(out + kFeatures + 4 * i, *fields[i]);
  std::memcpy(out + kCmd, mode.Cmd, kModeCmdSize);
}

void DecodeModeInfo(const unsigned char* in, TTSEMODEINFO& mode) {
  get_guid(in + kEngineID, mode.EngineID);
  get_wide(in + kMfgName, mode.MfgName);
  get_wide(in + kProductName, mode.ProductName);
  get_guid(in + kModeID, mode.ModeID);
  get_wide(in + kModeName, mode.ModeName);
  mode.Language = kvx::get_le16(in + kLanguage);
  get_wide(in + kDialect, mode.Dialect);
  get_wide(in + kSpeaker, mode.Speaker);
  get_wide(in + kStyle, mode.Style);
  mode.Gender = kvx::get_le16(in + kGender);
  mode.Age = kvx::get_le16(in + kAge);
  const auto fields = dword_fields(mode);
  for (size_t i = 0; i < kDwordCount; ++i) *fields[i] = kvx::get_le32(in + kFeatures + 4 * i);
  // Copies all 40 bytes and adds no terminator.
  std::memcpy(mode.Cmd, in + kCmd, kModeCmdSize);
}

void SwapModeInfo(unsigned char* image) {
  for (const SwapRun& run : kSwapRuns) {
    for (size_t i = 0; i < run.count; ++i) {
      unsigned char* p = image + run.offset + run.width * i;
      // The table holds widths 4 and 2 only, so the other branch means 2.
      if (run.width == 4) {
        kvx::wire::swap32_at(p);
      } else {
        kvx::wire::swap16_at(p);
      }
    }
  }
}
