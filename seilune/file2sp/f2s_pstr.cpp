// Length-prefixed string operations of the French analysis.
#include "seilune/file2sp/f2s_pstr.h"

#include <algorithm>
#include <cstring>

#include "global/syc/sykimpl.h"

namespace {

void report_excess(SycProcess* process, const char* what, int code) {
  SycMsg(process, SYC_LVL_ATTENTION, "[X%d]file2sp/utility.c: excess detected in %s()\n", code, what);
}

}  // namespace

// The lengths are compared first, so memcmp runs over a byte count valid for both strings.
bool PStrEqual(const PStr* s, const PStr* t) { return s[0] == t[0] && std::memcmp(s + 1, t + 1, s[0]) == 0; }

void PStrCopy(PStr* d, const PStr* s) { std::memmove(d, s, static_cast<size_t>(s[0]) + 1); }

void PStrSub(PStr* d, const PStr* s, int p, int k) {
  // With k = 0, p may go up to length + 1. A range past the end empties d instead of being
  // shortened: in a string of length 5, p = 4 with k = 2 works, k = 3 gives the empty string.
  if (p < 1 || k < 0 || p + k - 1 > s[0]) {
    d[0] = 0;
    return;
  }
  // The characters move before the length is written, and by memmove, so d may be s itself.
  std::memmove(d + 1, s + p, static_cast<size_t>(k));
  d[0] = static_cast<uint8_t>(k);
}

void pstrncpy2(SycProcess* process, PStr* d, const PStr* s, int p, int k, int max) {
  if (k > max) {
    report_excess(process, "pstrncpy2", 7);
    k = max;
  }
  PStrSub(d, s, p, k);
}

void PStrCopyRange(const PStr* s, PStr* d, int a, int b) {
  const int from = std::max(a, 1);
  const int to = std::min(b, static_cast<int>(s[0]));
  // An empty range still gives a string of length 1: the character at from, or F2S_OUTSIDE when
  // from lies past the end.
  if (to < from) {
    d[0] = 1;
    d[1] = PChar(s, from);
    return;
  }
  std::memmove(d + 1, s + from, static_cast<size_t>(to - from + 1));
  d[0] = static_cast<uint8_t>(to - from + 1);
}

void PStrDelete(PStr* s, int p, int k) {
  if (p < 1 || k <= 0 || p > s[0]) return;
  // Cuts k to what is left from p: length 5, p = 4, k = 9 removes two characters and leaves length
  // 3.
  k = std::min(k, s[0] - p + 1);
  std::memmove(s + p, s + p + k, static_cast<size_t>(s[0] - p - k + 1));
  s[0] = static_cast<uint8_t>(s[0] - k);
}

bool PStrInsert(SycProcess* process, const PStr* t, PStr* s, int p, int max) {
  // The sum must also fit the length byte, whatever max the caller gives.
  if (s[0] + t[0] > max || s[0] + t[0] > 255) {
    report_excess(process, "insert", 6);
    return false;
  }
  // Position length + 1 is allowed and means appending, which is how PStrAppend uses it.
  p = std::clamp(p, 1, s[0] + 1);
  // The tail moves up first to open the gap; t is then copied with memcpy, so it must not overlap
  // s.
  std::memmove(s + p + t[0], s + p, static_cast<size_t>(s[0] - p + 1));
  std::memcpy(s + p, t + 1, t[0]);
  s[0] = static_cast<uint8_t>(s[0] + t[0]);
  return true;
}

bool PStrAppend(SycProcess* process, PStr* s, int max, const PStr* t) { return PStrInsert(process, t, s, s[0] + 1, max); }

bool PStrAppendC(SycProcess* process, PStr* s, int max, const char* t) {
  PStr p[F2S_PSTR_SIZE];
  PStrFromC(p, sizeof p, t);
  return PStrAppend(process, s, max, p);
}

// For an empty string this reads the length byte itself and returns 0.
uint8_t PStrLast(const PStr* s) { return s[s[0]]; }

uint8_t PChar(const PStr* s, int p) { return p < 1 || p > s[0] ? F2S_OUTSIDE : s[p]; }

int PStrFindChar(uint8_t c, const PStr* s, int p) {
  for (int i = std::max(p, 1); i <= s[0]; ++i) {
    if (s[i] == c) return i;
  }
  return 0;
}

int PStrPos(const PStr* t, const PStr* s, int p) {
  if (t[0] == 0) return 0;
  for (int i = std::max(p, 1); i + t[0] - 1 <= s[0]; ++i) {
    if (std::memcmp(s + i, t + 1, t[0]) == 0) return i;
  }
  return 0;
}

bool PStrEqualsC(const PStr* s, int p, int q, const char* c) {
  // q = p - 1 names an empty range, which equals only the empty text.
  if (p < 1 || q > s[0] || q < p - 1) return false;
  const size_t n = static_cast<size_t>(q - p + 1);
  return std::strlen(c) == n && std::memcmp(s + p, c, n) == 0;
}

bool PStrEqualsAt(const PStr* s, const PStr* t, int p, int k) {
  if (t[0] != k || p < 1 || p + k - 1 > s[0]) return false;
  return std::memcmp(s + p, t + 1, static_cast<size_t>(k)) == 0;
}

void PStrMapCase(PStr* s) {
  for (int i = 1; i <= s[0]; ++i) {
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<uint8_t>(s[i] - 'a' + 'A');
  }
}

// Bit 1 of options also tries t in capitals, bit 2 also t with a capital first letter. The text s
// is not folded: with options 3, "rue" matches "rue", "RUE" and "Rue" but not "rUE".
bool PStrMatchAt(const PStr* s, const PStr* t, int k, int options) {
  if (PStrEqualsAt(s, t, k, t[0])) return true;
  PStr u[F2S_PSTR_SIZE];
  if (options & 1) {
    PStrCopy(u, t);
    PStrMapCase(u);
    if (PStrEqualsAt(s, u, k, u[0])) return true;
  }
  if ((options & 2) && t[0] > 0) {
    PStrCopy(u, t);
    if (u[1] >= 'a' && u[1] <= 'z') u[1] = static_cast<uint8_t>(u[1] - 'a' + 'A');
    if (PStrEqualsAt(s, u, k, u[0])) return true;
  }
  return false;
}

void CToPStr(char* s) {
  const size_t n = std::min<size_t>(std::strlen(s), 255);
  // The characters shift up by one over the closing zero, so the buffer needs no extra room.
  std::memmove(s + 1, s, n);
  s[0] = static_cast<char>(n);
}

void PStrToC(const PStr* s, char* out, size_t cap) {
  if (cap == 0) return;
  const size_t n = std::min<size_t>(s[0], cap - 1);
  std::memcpy(out, s + 1, n);
  out[n] = '\0';
}

void PStrFromC(PStr* s, size_t cap, const char* text) {
  const size_t n = std::min({std::strlen(text), cap - 1, size_t{255}});
  std::memcpy(s + 1, text, n);
  s[0] = static_cast<uint8_t>(n);
}

int CStrIndex(const char* s, char c) {
  const char* at = std::strchr(s, c);
  // strchr finds the closing zero when c is '\0', so that case is turned into -1 here.
  return at == nullptr || c == '\0' ? -1 : static_cast<int>(at - s);
}

int UserDicCompare(const PStr* s, const PStr* t) {
  const int n = std::min(s[0], t[0]);
  const int c = std::memcmp(s + 1, t + 1, static_cast<size_t>(n));
  if (c != 0) return c < 0 ? -1 : 1;
  return s[0] == t[0] ? 0 : (s[0] < t[0] ? -1 : 1);
}

bool IntInList(int x, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), x) != values.end();
}

// Bits are numbered from 1: n = 1 sets 0x1. n must lie in 1..32 for the shift to be defined.
void SetBitFlag(int n, uint32_t* w) { *w |= 1u << (n - 1); }

void ClearBitsBelow(int n, uint32_t* w) { *w &= 0xfffeu << (n - 1); }
