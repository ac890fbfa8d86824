// The reading switches in force for a text: 26 32-bit words that the
// language's scanner sets from the switch words of the text, and that the
// digit classifier and the number readings follow. A pre-processing task
// copies ppx_default_reading_mode at open and at every reset.
#pragma once

#include <cstdint>
#include <cstring>

// Reading-style flags u, s, c, t, d, a (words 5-10).
enum PpxReadingStyle { PPX_STYLE_U, PPX_STYLE_S, PPX_STYLE_C, PPX_STYLE_T, PPX_STYLE_D, PPX_STYLE_A, PPX_STYLE_COUNT };

// Switch families (words 14-22): S, D dates, H times, N numbers, T telephone
// numbers, M, W, A addresses, U.
enum PpxFamily { PPX_S, PPX_D, PPX_H, PPX_N, PPX_T, PPX_M, PPX_W, PPX_A, PPX_U, PPX_FAMILY_COUNT };

// Switch levels: 0 "--", 1 "-", 2 "*" (the default), 3 "+", 4 "++".
enum PpxLevel { PPX_LEVEL_OFF = 0, PPX_LEVEL_LOW = 1, PPX_LEVEL_NORMAL = 2, PPX_LEVEL_HIGH = 3, PPX_LEVEL_MAX = 4 };

struct PpxReadingMode {
  int32_t unused[5];                // words 0-4
  int32_t style_flags[PPX_STYLE_COUNT];  // words 5-10: after a style item exactly one is 1
  // Words 11-13, set by the scanners' switch rules (ppx_switch.h): the
  // reading style (0 u, 1 s, 2 c, 3 t, 4 d, 5 a), the roman-numeral level R
  // (0 never read as numbers, 1 read but for the language's exceptions, 2
  // always) and the punctuation level P (0 none read aloud, 1 the
  // language's marks, 2 all).
  int32_t style;
  int32_t level_R;
  int32_t level_P;
  int32_t level[PPX_FAMILY_COUNT];  // words 14-22
  char date_order[4];               // word 23: "mdy", "dmy", "ymd", "ym", "my", "dm", "md", "yr" or ""
  char number_format[4];            // word 24: "crd", "dig", "frc", "dec", "ord" or ""
  int32_t emotion;                  // word 25: the emotion number 0-9 of "\emotion{n}"
};
static_assert(sizeof(PpxReadingMode) == 26 * 4, "the reading mode is 26 words");

inline constexpr PpxReadingMode ppx_default_reading_mode = {
    {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 1, 0, {2, 2, 2, 2, 2, 2, 2, 2, 2}, "", "", 0,
};

// True when a date order or number format word holds exactly value.
inline bool ppx_mode_is(const char (&word)[4], const char* value) { return std::strncmp(word, value, 4) == 0; }
