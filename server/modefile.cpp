/*
 * Turns a mode file, a profile with COMMAND and MODEINFO sections, into a TTSEMODEINFO record.
 * CModeEnum::Init filters by file name, then by HasDataFile, and only then reads the record.
 * Reading stops with false at the first required text key that is missing or empty, while a
 * missing integer key takes a default and does not fail the record.
 */
#include "server/modefile.h"

#include <cstdio>
#include <cstring>

#include "base/cprofile.h"

namespace kvx::modefile {
namespace {

constexpr const char* kCommand = "COMMAND";
constexpr const char* kModeInfo = "MODEINFO";
// Cut to the field's width when stored, so an absent Gender becomes 65526 and an absent Features
// 4294967286.
constexpr int kIntDefault = -10;

// Text limits of the keys, terminator included.
constexpr int kDataFileSize = 64;
// The braced form has 32 hex digits, 4 hyphens and 2 braces, 38 characters, plus the terminator.
constexpr int kGuidSize = 39;
constexpr int kNameSize = 262;
constexpr int kDialectSize = 64;

// Reads a required text key; false when it is missing or empty.
bool RequiredText(CProfile& profile, const char* key, char* out, int size) {
  return profile.GetString(kModeInfo, key, "", out, size) > 0;
}

bool RequiredWide(CProfile& profile, const char* key, uint16_t* out, size_t n) {
  char text[kNameSize];
  // Limited by both the local buffer and the destination, so the text read also fits out with its
  // closing zero.
  const int size = static_cast<int>(n < sizeof text ? n : sizeof text);
  if (!RequiredText(profile, key, text, size)) return false;
  WidenText(text, out, n);
  return true;
}

bool RequiredGuid(CProfile& profile, const char* key, TTSGUID& guid) {
  char text[kGuidSize];
  if (!RequiredText(profile, key, text, sizeof text)) return false;
  ParseGuid(text, guid);
  return true;
}

// Integer keys keep their two's-complement value at the field's width.
uint32_t IntKey(CProfile& profile, const char* key) {
  int status = 0;
  return static_cast<uint32_t>(profile.GetInt(kModeInfo, key, kIntDefault, status));
}

}  // namespace

bool IsModeFileName(const char* name) {
  const size_t len = std::strlen(name);
  // The length test refuses a name that is nothing but the extension. The comparison is
  // case-sensitive, so "A.INF" fails.
  return len > 4 && std::strcmp(name + len - 4, ".inf") == 0;
}

bool HasDataFile(const std::string& path, const std::string& dataDir) {
  CProfile profile(path.c_str());
  char dataFile[kDataFileSize];
  // DataFile must be named even when IgnoreDataFile is 1, which spares only the check that the
  // file opens.
  if (profile.GetString(kCommand, "DataFile", "", dataFile, sizeof dataFile) <= 0) return false;
  int status = 0;
  if (profile.GetInt(kCommand, "IgnoreDataFile", 0, status) == 1) return true;
  const std::string dataPath = dataDir + "/" + dataFile;
  FILE* file = std::fopen(dataPath.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool ReadModeInfo(const std::string& path, TTSEMODEINFO& mode) {
  CProfile profile(path.c_str());
  // Clears earlier contents. After a false return the record holds just the keys read before the
  // failing one, so the caller must drop it.
  mode = TTSEMODEINFO{};
  if (!RequiredGuid(profile, "EngineID", mode.EngineID)) return false;
  if (!RequiredWide(profile, "MfgName", mode.MfgName, kModeNameChars)) return false;
  if (!RequiredWide(profile, "ProductName", mode.ProductName, kModeNameChars)) return false;
  if (!RequiredGuid(profile, "ModeID", mode.ModeID)) return false;
  if (!RequiredWide(profile, "ModeName", mode.ModeName, kModeNameChars)) return false;
  {
    // Language defaults to 0, unlike the other integer keys.
    int status = 0;
    mode.Language = static_cast<uint16_t>(profile.GetInt(kModeInfo, "Language", 0, status));
  }
  if (!RequiredWide(profile, "Dialect", mode.Dialect, kModeDialectChars)) return false;
  if (!RequiredWide(profile, "Speaker", mode.Speaker, kModeNameChars)) return false;
  if (!RequiredWide(profile, "Style", mode.Style, kModeNameChars)) return false;
  mode.Gender = static_cast<uint16_t>(IntKey(profile, "Gender"));
  mode.Age = static_cast<uint16_t>(IntKey(profile, "Age"));
  mode.Features = IntKey(profile, "Features");
  mode.Interfaces = IntKey(profile, "Interfaces");
  mode.EngineFeatures = IntKey(profile, "EngineFeatures");
  mode.SamplesPerSec = IntKey(profile, "SamplesPerSec");
  mode.BaseSpeed = IntKey(profile, "BaseSpeed");
  mode.BasePitch = IntKey(profile, "BasePitch");
  mode.FormatTag = IntKey(profile, "FormatTag");
  return RequiredText(profile, "Cmd", mode.Cmd, sizeof mode.Cmd);
}

bool ParseGuid(const char* text, TTSGUID& guid) {
  unsigned int g[11] = {};
  // sscanf stops at the first mismatch and the fields read until then are kept:
  // "{00000001-0002-0003" gives n = 3, fills Data1 to Data3, leaves Data4 zero and returns false.
  const int n = std::sscanf(text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", &g[0], &g[1], &g[2],
                            &g[3], &g[4], &g[5], &g[6], &g[7], &g[8], &g[9], &g[10]);
  guid = TTSGUID{};
  if (n >= 1) guid.Data1 = g[0];
  if (n >= 2) guid.Data2 = static_cast<uint16_t>(g[1]);
  if (n >= 3) guid.Data3 = static_cast<uint16_t>(g[2]);
  for (int k = 3; k < n && k < 11; ++k) guid.Data4[k - 3] = static_cast<uint8_t>(g[k]);
  return n == 11;
}

void WidenText(const char* text, uint16_t* out, size_t n) {
  if (n == 0) return;
  size_t i = 0;
  // The last unit is kept for the zero: with n = 4, "abcdef" yields a, b, c, 0.
  for (; i + 1 < n && text[i] != '\0'; ++i) {
    // Sign-extended: byte 0xE9 becomes 0xFFE9, not 0x00E9.
    out[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(text[i])));
  }
  for (; i < n; ++i) out[i] = 0;
}

}  // namespace kvx::modefile
