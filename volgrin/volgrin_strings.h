// Small string helpers of the Russian module, on NUL-terminated strings
// and on counted strings (byte 0 the count c, then c content bytes; content
// positions count from 1). They work on bytes (code page 866 text byte by
// byte), allocate nothing and never fail. The helpers that grow a string
// take the size of its buffer and leave it unchanged when the result would
// not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// 1 when part occurs in text; 0 when not, or when either is empty.
int volgrin_contains(const char* text, const char* part);
// The index of the first occurrence of part in text; -1 when none, when
// either is empty or when part is longer.
int volgrin_find(const char* text, const char* part);
// The index of the first c in text, -1 when none.
int volgrin_char_index(const char* text, char c);
// Cuts the text at its first carriage return and at its first line feed.
void volgrin_cut_eol(char* text);
// Inserts c before index i of text (at or past the end: appended); false
// when the buffer of size bytes has no room.
bool volgrin_insert_char(char c, char* text, int i, size_t size);
// Inserts part before index i of text (at or past the end: appended); an
// empty part changes nothing; false when the result does not fit.
bool volgrin_insert_text(const char* part, char* text, int i, size_t size);
// Removes n characters from index i on (fewer when the text ends first).
void volgrin_remove_chars(char* text, int i, int n);
// 0 when the n bytes of text from index i equal the first n bytes of part,
// 1 otherwise.
int volgrin_differs_at(const char* text, int i, int n, const char* part);

// out (at least 257 bytes) becomes the counted form of text (at most 255
// characters) followed by a NUL; returns out.
uint8_t* volgrin_str_to_counted(uint8_t* out, const char* text);
// At most size - 1 content bytes (at most the count) as a string.
char* volgrin_counted_to_str(char* out, const uint8_t* counted, size_t size);
// Copies the count and its content; returns out.
uint8_t* volgrin_copy_counted(uint8_t* out, const uint8_t* counted);
// out becomes the bytes of counted from position from to its end, at most
// max of them; returns out.
uint8_t* volgrin_counted_part(uint8_t* out, const uint8_t* counted, int from, int max);
// The first c among the min(max, count) bytes from position from (never
// past the content); none when absent.
const uint8_t* volgrin_counted_find(const uint8_t* counted, int from, int max, uint8_t c);
// The position of that byte, 0 when absent.
int volgrin_counted_index(const uint8_t* counted, int from, int max, uint8_t c);
// Removes n bytes from position i on; the count shrinks accordingly.
void volgrin_counted_remove(uint8_t* counted, int i, int n);
// Compares the contents as strings (byte order): negative, 0 or positive.
int volgrin_cmp_counted(const uint8_t* a, const uint8_t* b);
// Compares the content (a count of 255 read as 254) with text.
int volgrin_cmp_counted_str(const uint8_t* counted, const char* text);

// Frees the block (from malloc or calloc) and clears the pointer.
template <typename T>
void volgrin_free_ptr(T** p) {
  std::free(*p);
  *p = nullptr;
}
double volgrin_identity(double x);

// The capital of a code page 866 small letter (a-p, r-ya, yo); other bytes
// unchanged.
uint8_t volgrin_upper_char(uint8_t c);
// Copies text into out (size bytes) for messages: each byte from 0x80 on
// becomes a Latin letter (yo and Yo kept; other bytes from 0x80 a blank).
void volgrin_display_text(const char* text, char* out, size_t size);
