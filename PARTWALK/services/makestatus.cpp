// Default status builder of the mail library: the kind bit of the file
// (0x2000 to 0x80000) with, for a per-language file, the bit
// 1 << (language - 1) in the low byte. A single code reads back as its kind
// (code & ~0xFF) and its language (the one bit of code & 0xFF); an OR of
// several codes still tells which kinds and which languages failed.
#include "PARTWALK/mailservices.h"

int MakeStatus(int kind, int index) {
  int code = kind;
  if (index >= 1 && index <= 8) code |= 1 << (index - 1);
  return code;
}
