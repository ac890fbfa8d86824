// The Dutch phonetic input and prosody markup converter: rewrites a
// stretch of phonetic symbols, each optionally followed by a prosody
// markup group "[duration (time,value) ...]", into the engine's
// one-character phoneme codes and one normalised markup group per phoneme.
#pragma once

#include <cstdint>

inline constexpr int MARKUP_NAME_MAX = 6;
inline constexpr int MARKUP_POINTS_MAX = 7;
inline constexpr int MARKUP_SYMBOL_COUNT = 59;

struct MarkupPoint {
  int16_t value;
  int16_t time;
};

// One token: its symbol name, duration and pitch points.
struct MarkupToken {
  char name[MARKUP_NAME_MAX + 1] = {};
  int mode = 0;  // 0 none, 1 absolute, 2 relative
  int16_t duration = 0;
  uint8_t point_count = 0;
  MarkupPoint points[MARKUP_POINTS_MAX] = {};
  bool group = false;  // a markup group followed the name

  // -2 for a name longer than 6 characters (the token is unchanged);
  // clears the mode and the points.
  int set_name(const char* text, int length);
  // The duration from text: mode 1, or 2 when the text starts with a sign.
  // -1 (mode cleared) for text that reads as 0 without starting with '0'.
  int set_duration(const char* text);
  // A new point whose time is the number of text (-1 when 7 exist).
  int add_point(const char* text);
  // The value of the last point.
  int set_last_value(const char* text);
};

// The symbol table: the replacement of a name (null when unknown), the
// names and replacements by index (null beyond 58).
const char* markup_lookup(const char* name);
int markup_symbol_count();
const char* markup_symbol_name(int index);
const char* markup_symbol_replacement(int index);

// Scans one token at in: 0 with the token filled, *name_at the offset of
// its name and *length its length minus one; 1 at the end of the input;
// -1 for a character that starts no token.
int markup_token(const char* in, MarkupToken* token, int* name_at, int* length);

// Converts the NUL-terminated input into out without writing more than
// limit characters in all (out is NUL-terminated within limit + 1 bytes);
// returns the input characters consumed.
int16_t markup_convert(char* out, int limit, const char* in);
