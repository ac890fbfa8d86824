// Small services shared by the framework and the modules: the line reader
// of the description files, the file search, allocators that report their
// failures, case-insensitive comparison, code-page lower-casing, byte
// swapping and rounding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "global/syc/sycfile.h"

struct SycProcess;

// ---------------------------------------------------------------------------
// Line reading and files.

// Reads the next logical line of a description file into buffer (size
// bytes): "//" starts a comment, a trailing backslash continues the line,
// white space at both ends is removed and empty lines are skipped. Returns
// the start of the line inside buffer, or null at the end of the stream or
// on a fault (a physical line that does not fit is refused).
char* fgetuns(SycProcess* engine, char* buffer, int size, FILE* stream);

// The file search and file_size: global/syc/sycfile.h.

// ---------------------------------------------------------------------------
// Memory.

void* syc_malloc(SycProcess* engine, size_t size, const char* file, int line);
void* syc_calloc(SycProcess* engine, size_t count, size_t size, const char* file, int line);
// A new block holding the first length bytes of old; old is freed. Null
// (old kept) when the new block cannot be had.
void* mem_realloc_copy(void* old, size_t new_size, size_t length);
// The engine's own move: front to back when dst lies below src, back to
// front otherwise; returns dst, or null when n is 0.
void* syc_memmove(void* dst, const void* src, size_t n);
// Rounds a value up to a multiple of 4, in place.
void align4(int32_t* value);

// ---------------------------------------------------------------------------
// Text and numbers.

int text_icmp(const char* a, const char* b);
int text_nicmp(const char* a, const char* b, size_t n);
// Lower case in the Windows-1252 / Latin-1 repertoire.
int char_lower_iso(int c);
// Lower case in the DOS code page 437 repertoire.
int char_lower_dos(int c);
// The two lower-case tables (256 entries, indexed by unsigned char).
extern const std::array<unsigned char, 256> syc_lower_iso_table;
extern const std::array<unsigned char, 256> syc_lower_dos_table;
char* text_upper(char* s);
char* text_reverse(char* s);
long round_half_away(double x);
void swap16(void* words, int n);
void swap32(void* words, int n);

// ---------------------------------------------------------------------------
// First word (blank, tab or newline ends it) of a descriptor text, cut at 15
// characters, in the engine's 16-byte buffer (overwritten by each call).
const char* module_short_name(SycProcess* engine, const char* text);
