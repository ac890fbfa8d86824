// Length-prefixed strings of the French analysis and the small operations
// every pass shares: byte 0 holds the length n, bytes 1..n the characters
// (positions are 1-based). A capacity counts the length byte, so a
// 256-byte string holds at most 255 characters; the sentence strings are
// kept within 254 (F2S_SENTENCE_MAX).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct SycProcess;

inline constexpr int F2S_PSTR_SIZE = 256;
inline constexpr int F2S_SENTENCE_MAX = 254;
inline constexpr uint8_t F2S_OUTSIDE = 254;  // PChar of a position outside the string

using PStr = uint8_t;  // a length-prefixed string is an array of these

bool PStrEqual(const PStr* s, const PStr* t);
void PStrCopy(PStr* d, const PStr* s);
// d = k characters of s from p; empty when p < 1 or the range passes the end.
void PStrSub(PStr* d, const PStr* s, int p, int k);
// PStrSub after cutting k to max; a cut is reported (code 7).
void pstrncpy2(SycProcess* process, PStr* d, const PStr* s, int p, int k, int max);
// d = characters max(a, 1) .. min(b, length); one character when empty.
void PStrCopyRange(const PStr* s, PStr* d, int a, int b);
// Removes k characters at p; never past the end of the string.
void PStrDelete(PStr* s, int p, int k);
// Inserts t before p when the new length stays within max; else reports
// (code 6) and changes nothing. True when inserted.
bool PStrInsert(SycProcess* process, const PStr* t, PStr* s, int p, int max);
// Appends t when it fits within max; else reports and skips it.
bool PStrAppend(SycProcess* process, PStr* s, int max, const PStr* t);
// The same for a zero-ended text.
bool PStrAppendC(SycProcess* process, PStr* s, int max, const char* t);
uint8_t PStrLast(const PStr* s);
uint8_t PChar(const PStr* s, int p);
int PStrFindChar(uint8_t c, const PStr* s, int p);
int PStrPos(const PStr* t, const PStr* s, int p);
bool PStrEqualsC(const PStr* s, int p, int q, const char* c);
bool PStrEqualsAt(const PStr* s, const PStr* t, int p, int k);
void PStrMapCase(PStr* s);
bool PStrMatchAt(const PStr* s, const PStr* t, int k, int options);
// Turns a zero-ended string of at most 255 characters into a
// length-prefixed one in place.
void CToPStr(char* s);
// The zero-ended copy of a length-prefixed string (capacity counted).
void PStrToC(const PStr* s, char* out, size_t cap);
// Sets s from a zero-ended text, cut to cap - 1 characters.
void PStrFromC(PStr* s, size_t cap, const char* text);
int CStrIndex(const char* s, char c);
// Bytewise unsigned; on a tie the shorter first: -1, 0 or 1.
int UserDicCompare(const PStr* s, const PStr* t);
bool IntInList(int x, std::initializer_list<int> values);
void SetBitFlag(int n, uint32_t* w);
void ClearBitsBelow(int n, uint32_t* w);
