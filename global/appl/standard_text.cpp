// Case-insensitive comparison, code-page lower-casing, byte swapping,
// rounding and the short name of a module.
#include <cmath>
#include <cstring>

#include "global/appl/standard.h"
#include "global/syc/sycengine.h"

namespace {

// Folds ASCII letters only, whatever the locale, so the comparisons below take bytes above 127 by
// value.
constexpr unsigned char ascii_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Lower case in the Windows-1252 / Latin-1 repertoire.
constexpr unsigned char iso_lower(unsigned c) {
  // 215 (the multiplication sign) and 223 (sharp s) are left out of the ranges: they are not
  // capitals with a lower-case form 32 higher.
  if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222)) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 138: return 154;
    case 140: return 156;
    case 142: return 158;
    case 159: return 255;
    default: return static_cast<unsigned char>(c);
  }
}

// Lower case in the DOS code page 437 repertoire.
constexpr unsigned char dos_lower(unsigned c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  switch (c) {
    // In this code page the umlaut capitals have no fixed distance to their small letters, so each
    // is mapped singly.
    case 142: return 132;
    case 153: return 148;
    case 154: return 129;
    default: return static_cast<unsigned char>(c);
  }
}

constexpr std::array<unsigned char, 256> make_table(unsigned char (*lower)(unsigned)) {
  std::array<unsigned char, 256> table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = lower(c);
  return table;
}

}  // namespace

// constinit forces both tables to be built at compile time, so static initialisers elsewhere can
// already use them.
constinit const std::array<unsigned char, 256> syc_lower_iso_table = make_table(iso_lower);
constinit const std::array<unsigned char, 256> syc_lower_dos_table = make_table(dos_lower);

// The cast keeps the index within 0 to 255 even for a negative char: -60 becomes 196 and gives
// 228.
int char_lower_iso(int c) { return syc_lower_iso_table[static_cast<unsigned char>(c)]; }
int char_lower_dos(int c) { return syc_lower_dos_table[static_cast<unsigned char>(c)]; }

// A string that is a prefix of the other sorts first, since its NUL is the lowest byte: "ab"
// against "ABC" gives -1.
int text_nicmp(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = ascii_lower(static_cast<unsigned char>(a[i]));
    const unsigned char cb = ascii_lower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both bytes are equal here, so one test finds the common end and stops reading beyond it.
    if (ca == '\0') return 0;
  }
  return 0;
}

// The largest size_t serves as no limit; both strings must be NUL-terminated.
int text_icmp(const char* a, const char* b) { return text_nicmp(a, b, static_cast<size_t>(-1)); }

char* text_upper(char* s) {
  for (char* p = s; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  }
  return s;
}

char* text_reverse(char* s) {
  size_t n = std::strlen(s);
  for (size_t i = 0; i < n / 2; ++i) {
    char t = s[i];
    s[i] = s[n - 1 - i];
    s[n - 1 - i] = t;
  }
  return s;
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
long round_half_away(double x) { return std::lround(x); }

// n counts 16-bit words, not bytes; working bytewise puts no alignment demand on the buffer.
void swap16(void* words, int n) {
  auto* b = static_cast<unsigned char*>(words);
  for (int i = 0; i < n; ++i, b += 2) {
    unsigned char t = b[0];
    b[0] = b[1];
    b[1] = t;
  }
}

void swap32(void* words, int n) {
  auto* b = static_cast<unsigned char*>(words);
  for (int i = 0; i < n; ++i, b += 4) {
    // Both leading bytes are saved before being overwritten: 11 22 33 44 becomes 44 33 22 11.
    unsigned char t0 = b[0], t1 = b[1];
    b[0] = b[3];
    b[1] = b[2];
    b[2] = t1;
    b[3] = t0;
  }
}

const char* module_short_name(SycProcess* engine, const char* text) {
  size_t n = 0;
  while (text != nullptr && text[n] != '\0' && text[n] != ' ' && text[n] != '\t' && text[n] != '\n' &&
         n < sizeof engine->short_name - 1) {
    ++n;
  }
  // A null text leaves n at 0, so memcpy never sees it and the result is an empty string.
  if (n > 0) std::memcpy(engine->short_name, text, n);
  engine->short_name[n] = '\0';
  return engine->short_name;
}
