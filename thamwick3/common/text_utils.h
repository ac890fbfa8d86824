// Text functions shared by the English modules: the splitter of tag and
// pronunciation lists, heap-string appending and two in-place conversions.
#pragma once

#include <cstddef>
#include <cstdint>

// Splits text at any of the delimiter characters. The result is an array of
// pointers to the pieces, ended by a null pointer; all pieces lie in one heap
// copy of the text, which the first pointer points to. Leading, trailing and
// repeated delimiters give no empty pieces. A null text, or a text without a
// piece, gives an array holding only the null pointer. Null when memory runs
// out.
char** split_tokens(const char* text, const char* delimiters);
// Frees a split result (its copy of the text and the array).
void split_tokens_free(char** pieces);
// Splits text in place as split_tokens does: the delimiters after pieces
// become NULs and pieces[0, count) point to the first capacity pieces (the
// rest are left out). Returns the count.
size_t split_tokens_in_place(char* text, const char* delimiters, char** pieces, size_t capacity);

// Replaces the heap string *string (null counts as empty) by a new heap
// string holding it followed by text; the old one is freed. Returns 0 and
// leaves *string unchanged when memory runs out, else 1.
int append_string(char** string, const char* text);

// Lower-cases the letters A to Z in place; other bytes stay.
void lower_ascii(char* text);

// Codings of fold_accents_ascii.
inline constexpr int FOLD_CODING_ISO8859_1 = 8;

// Replaces accented letters in place by plain letters: with coding 8
// (ISO-8859-1) every byte above 159, with any other coding (DOS code page
// 850) every byte from 128 to 167; bytes without a plain form stay.
void fold_accents_ascii(uint8_t* bytes, size_t length, int coding);
