// The build step of the grammatical lexicon: turns the readable source
// (UTF-8 CSV) into the file "lexico" that bgra loads.
//
// Source lines:
//   # text                    a comment
//   word,categories,comment   an entry: category names separated by "|"
//                             (noun verb adjective article pronoun numeral
//                             adverb conjunction preposition interjection
//                             contraction), and for a noun its gender
//                             (masculine, feminine or both); the comment is
//                             free text
// Blank lines are skipped. The build refuses an unknown category, an empty
// word or category list, a gender on a word that is no noun, a character
// outside ISO 8859-1, a blank in a word, a key given twice and a line
// longer than 63 bytes.
//
// Output: one line per entry, the key (the word lower-cased and
// transliterated), one blank and the decimal bit set, padded with blanks to
// the longest line and ended by a newline, sorted by strcmp of the keys.
// The genders are no part of it: they go to the pre-processor's table of
// noun genders (bgra_write_gender_table), a C++ source compiled into the
// engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bit of a category name, 0 when unknown.
int32_t bgra_category_bit(const std::string& name);

// The genders of a noun (flags).
enum : uint8_t { BGRA_MASCULINE = 1, BGRA_FEMININE = 2 };

// One entry: the word (ISO 8859-1, lower case), its bits and, for a noun,
// its genders.
struct BgraEntry {
  std::string word;
  int32_t bits;
  uint8_t genders;
};

// The entries of the source text, or false with the first fault (line
// number and reason) in error.
bool bgra_read_source(const std::string& source, std::vector<BgraEntry>* out, std::string* error);
// The lexicon file's text for entries, or false with the first fault (a key
// given twice, a record over 63 bytes) in error.
bool bgra_write_lexicon(const std::vector<BgraEntry>& entries, std::string* out, std::string* error);
// Both: the lexicon file's text for the source text.
bool bgra_build_lexicon_text(const std::string& source, std::string* out, std::string* error);

// The C++ source of the nouns' genders that the pre-processor reads: after
// an include of header, the definitions of bppb_noun_genders (one
// BppbNounGender {word, feminine} per noun that has a gender, ISO 8859-1
// lower case, sorted by strcmp; feminine is 1 for a noun that is feminine
// only, 0 for the others, whose masculine is the generic) and of
// bppb_noun_gender_count.
std::string bgra_write_gender_table(const std::vector<BgraEntry>& entries, const std::string& header);
// The same for the source text, or false with the source's first fault in
// error.
bool bgra_build_gender_table_text(const std::string& source, const std::string& header, std::string* out,
                                  std::string* error);
