// UTF-8 and the engine's 8-bit codings (Windows-1252; ISO-8859-2 with
// 0x80-0x9F read as Windows punctuation; Windows-1251 and DOS code page
// 866), for the programs and tests that
// keep the texts of a language in readable UTF-8 files and the engine's
// tables in the language's code page.
#pragma once

#include <string>

// Decodes UTF-8 and encodes it in Windows-1252. False (out holds what was
// converted before the fault) on bad UTF-8 or on a character the code page
// lacks.
bool ucs_utf8_to_cp1252(const std::string& utf8, std::string* out);
// Windows-1252 to UTF-8; the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD.
std::string ucs_cp1252_to_utf8(const std::string& text);

// The same for ISO-8859-2, whose 0x80-0x9F the Polish modules read as the
// Windows punctuation of those bytes (quotes, dashes, the euro sign ...).
bool ucs_utf8_to_latin2(const std::string& utf8, std::string* out);
std::string ucs_latin2_to_utf8(const std::string& text);

// The same for Windows-1251 (the byte 0x98 it leaves undefined becomes
// U+FFFD) and DOS code page 866 (Cyrillic, box drawing).
bool ucs_utf8_to_cp1251(const std::string& utf8, std::string* out);
std::string ucs_cp1251_to_utf8(const std::string& text);
bool ucs_utf8_to_cp866(const std::string& utf8, std::string* out);
std::string ucs_cp866_to_utf8(const std::string& text);
