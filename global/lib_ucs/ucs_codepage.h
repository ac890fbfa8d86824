// Code-page conversion tables and their in-place conversions.
//
// Each table has 256 entries: entry b is the byte that byte b becomes; 0
// means the character has no equivalent in the target coding. The
// conversions drop such characters and keep converting the rest, so one
// unknown character never cuts a text short.
#pragma once

#include <cstddef>

extern const unsigned char ucs_table_cp437_to_cp1252[256];
extern const unsigned char ucs_table_cp866_to_cp1251[256];
extern const unsigned char ucs_table_cp1250_to_latin2[256];
extern const unsigned char ucs_table_cp1256_to_translit[256];
extern const unsigned char ucs_table_iso8859_6_to_translit[256];
extern const unsigned char ucs_table_unaccent[256];
extern const unsigned char ucs_table_cp1252_to_cp437[256];
extern const unsigned char ucs_table_cp1252_to_cp437_nld[256];
extern const unsigned char ucs_table_cp1251_to_cp866[256];

// Converts the NUL-terminated text in place through the table; characters
// that map to 0 are removed. Returns the new length.
size_t ucs_convert_table(char* text, const unsigned char table[256]);

// DOS code page 437 to Windows-1252.
size_t ucs_cp437_to_cp1252(char* text);
// DOS code page 866 to Windows-1251.
size_t ucs_cp866_to_cp1251(char* text);
// Windows-1250 to ISO-8859-2 (Polish).
size_t ucs_cp1250_to_latin2(char* text);
// Windows-1256 Arabic to the one-letter ASCII transliteration.
size_t ucs_cp1256_to_translit(char* text);
// ISO-8859-6 Arabic to the one-letter ASCII transliteration.
size_t ucs_iso8859_6_to_translit(char* text);
// Windows-1252 letters without their accents (S, Z and Y with caron or
// diaeresis included; ligatures, C-cedilla, eth, N-tilde, O-slash, thorn and
// sharp s stay).
size_t ucs_unaccent(char* text);
// Windows-1252 to DOS code page 437.
size_t ucs_cp1252_to_cp437(char* text);
// Windows-1252 to the code page 437 form the Dutch letter rules read.
size_t ucs_cp1252_to_cp437_nld(char* text);
// Windows-1251 to DOS code page 866.
size_t ucs_cp1251_to_cp866(char* text);
