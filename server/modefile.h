// One mode file (.inf): the [COMMAND] keys that make it a mode and the
// [MODEINFO] keys that fill its TTSEMODEINFO record.
#pragma once

#include <string>

#include "client/modeinfo.h"

namespace kvx::modefile {

// True when the directory entry name is a mode file name: longer than four
// characters and ending in ".inf" (case-sensitive).
bool IsModeFileName(const char* name);

// True when the file names a data file ([COMMAND] DataFile, not empty) that
// exists in dataDir, or when [COMMAND] IgnoreDataFile is 1.
bool HasDataFile(const std::string& path, const std::string& dataDir);

// Fills mode from the file's [MODEINFO] section. False when a required text
// key (EngineID, MfgName, ProductName, ModeID, ModeName, Dialect, Speaker,
// Style, Cmd) is missing or empty.
bool ReadModeInfo(const std::string& path, TTSEMODEINFO& mode);

// Parses "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}" (digits in
// either case). The groups read before the first mismatch are set, the rest
// stay 0. True when all eleven groups were read.
bool ParseGuid(const char* text, TTSGUID& guid);

// Widens 8-bit text into a NUL-terminated 16-bit field of n characters,
// each byte sign-extended (0xE9 becomes 0xFFE9). The rest of the field is 0.
void WidenText(const char* text, uint16_t* out, size_t n);

}  // namespace kvx::modefile
