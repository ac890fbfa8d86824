// The mode record TTSEMODEINFO (2856 bytes on the wire) and its codec.
//
// Wire layout, little-endian as the server writes it:
//      0 EngineID (GUID: u32, u16, u16, 8 bytes)   16 MfgName (262 x u16)
//    540 ProductName (262 x u16)                 1064 ModeID (GUID)
//   1080 ModeName (262 x u16)                    1604 Language (u16)
//   1606 Dialect (64 x u16)                      1734 Speaker (262 x u16)
//   2258 Style (262 x u16)                       2782 Gender (u16)
//   2784 Age (u16)                               2786 padding (2 bytes)
//   2788 Features, 2792 Interfaces, 2796 EngineFeatures, 2800 SamplesPerSec,
//   2804 BaseSpeed, 2808 BasePitch, 2812 FormatTag (u32 each)
//   2816 Cmd (40 bytes, the voice identifier, 8-bit)
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/wireproto.h"

struct TTSGUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
};

inline constexpr size_t kModeNameChars = 262;
inline constexpr size_t kModeDialectChars = 64;
inline constexpr size_t kModeCmdSize = 40;

struct TTSEMODEINFO {
  TTSGUID EngineID;
  uint16_t MfgName[kModeNameChars] = {};
  uint16_t ProductName[kModeNameChars] = {};
  TTSGUID ModeID;
  uint16_t ModeName[kModeNameChars] = {};
  uint16_t Language = 0;
  uint16_t Dialect[kModeDialectChars] = {};
  uint16_t Speaker[kModeNameChars] = {};
  uint16_t Style[kModeNameChars] = {};
  uint16_t Gender = 0;
  uint16_t Age = 0;
  uint32_t Features = 0;
  uint32_t Interfaces = 0;
  uint32_t EngineFeatures = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t BaseSpeed = 0;
  uint32_t BasePitch = 0;
  uint32_t FormatTag = 0;
  char Cmd[kModeCmdSize] = {};
};

// Writes the 2856-byte image (little-endian, padding 0).
void EncodeModeInfo(const TTSEMODEINFO& mode, unsigned char* out);
// Reads a little-endian 2856-byte image.
void DecodeModeInfo(const unsigned char* in, TTSEMODEINFO& mode);
// Reverses the byte order of every 16-bit and 32-bit field of an image in
// place: the words of both GUIDs (not their last eight bytes), every 16-bit
// character, Language, Gender, Age and the 32-bit fields up to FormatTag.
// The padding and Cmd stay.
void SwapModeInfo(unsigned char* image);
