/*
 * Converts text between codings by looking up each byte in a 256-entry table. The named functions
 * only choose the table; one shared loop does the work and returns the new length.
 */
#include "global/lib_ucs/ucs_codepage.h"

size_t ucs_convert_table(char* text, const unsigned char table[256]) {
  size_t out = 0;
  for (size_t in = 0; text[in] != '\0'; ++in) {
    const unsigned char mapped = table[static_cast<unsigned char>(text[in])];
    // Dropped bytes close up: if the second of three maps to 0, the third moves to index 1. Since
    // out never passes in, no unread byte is overwritten.
    if (mapped != 0) text[out++] = static_cast<char>(mapped);
  }
  text[out] = '\0';
  return out;
}

size_t ucs_cp437_to_cp1252(char* text) { return ucs_convert_table(text, ucs_table_cp437_to_cp1252); }
size_t ucs_cp866_to_cp1251(char* text) { return ucs_convert_table(text, ucs_table_cp866_to_cp1251); }
size_t ucs_cp1250_to_latin2(char* text) { return ucs_convert_table(text, ucs_table_cp1250_to_latin2); }
size_t ucs_cp1256_to_translit(char* text) { return ucs_convert_table(text, ucs_table_cp1256_to_translit); }
size_t ucs_iso8859_6_to_translit(char* text) {
  return ucs_convert_table(text, ucs_table_iso8859_6_to_translit);
}
size_t ucs_unaccent(char* text) { return ucs_convert_table(text, ucs_table_unaccent); }
size_t ucs_cp1252_to_cp437(char* text) { return ucs_convert_table(text, ucs_table_cp1252_to_cp437); }
size_t ucs_cp1252_to_cp437_nld(char* text) {
  return ucs_convert_table(text, ucs_table_cp1252_to_cp437_nld);
}
size_t ucs_cp1251_to_cp866(char* text) { return ucs_convert_table(text, ucs_table_cp1251_to_cp866); }
