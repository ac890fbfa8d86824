// Voice table of an engine instance and the text helpers of the voice unit.
//
// The voice definition file (voix.dsc) describes one voice per line; the
// engine reads it at init into a table of SycVoice entries kept in its
// execution statics, so that an engine started on a static-data file finds
// the table already there. Modules find voices by name or index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

inline constexpr int SYC_VOX_NAME_SIZE = 16;   // 15 characters and NUL
inline constexpr int SYC_VOX_PATH_SIZE = 260;
inline constexpr int SYC_VOX_LINE_SIZE = 512;  // a voice line: at most 511 characters
inline constexpr int SYC_VOX_CODING_NONE = 127;

// Language identifiers.
enum : int32_t {
  SYC_LNG_UNKNOWN = 0,
  SYC_LNG_FRENCH = 1,
  SYC_LNG_GERMAN = 2,
  SYC_LNG_ITALIAN = 3,
  SYC_LNG_ENGLISH = 4,
  SYC_LNG_SPANISH = 5,
  SYC_LNG_DANISH = 8,
  SYC_LNG_RUSSIAN = 9,
  SYC_LNG_BRAZILIAN = 10,
  SYC_LNG_POLISH = 11,
  SYC_LNG_ARABIC = 12,
  SYC_LNG_DUTCH = 13,
};

// Signal codings of a voice.
enum : int32_t { SYC_VOX_SIGNAL_LINEAR = 3, SYC_VOX_SIGNAL_HNM = 120 };

// One voice (lives in static data; its name is an offset from the base of
// segment 0).
struct SycVoice {
  int32_t name;                        // offset of a 16-byte name slot in segment 0
  int32_t language;                    // SYC_LNG_...
  int32_t country;                     // numeric country code
  int32_t coding;                      // text coding, SYC_VOX_CODING_NONE when none is given
  char unfilled[SYC_VOX_PATH_SIZE];    // left empty by the reader
  char user_dict[SYC_VOX_PATH_SIZE];   // user dictionary, "" for none
  int32_t sex;                         // 0 female, 1 male
  int32_t pitch[3];
  int32_t speed[2];
  int32_t energy;
  int32_t prosody;
  char rule_file[SYC_VOX_PATH_SIZE];
  char dict_desc[SYC_VOX_PATH_SIZE];   // unit-dictionary descriptor
  int32_t signal_coding;               // SYC_VOX_SIGNAL_LINEAR or SYC_VOX_SIGNAL_HNM
  int32_t signal_params[5];            // -1 when not given
};
static_assert(sizeof(SycVoice) == 1112, "SycVoice keeps its static-data layout");

// Loads the voice table (path: the -v value, may be null). 1 or 0.
int vox_load(SycProcess* engine, const char* path);
// The reader, run by SycLoadStad.
int vox_read(SycProcess* engine, int segment, SycStad* file, intptr_t user);
// vox_index and vox_name, the lookups by name and index: sycprocess.h.
// A channel's voice at open: the first (or the last) voice whose word among
// the channel's voice words is 1, else the current default voice.
enum class VoxPick { first, last };
int vox_channel_voice(SycProcess* engine, const int32_t* voices, VoxPick pick);

// The voice a synthesis module keeps when the requested voice cannot be
// loaded: the previous current voice, then the channel's standard voice,
// then the engine's default voice, each tried with load. Every step is
// reported ("impossible d'utiliser la voix #%d (%s)" first). -1 when none
// of them can be loaded.
int vox_fallback(SycProcess* engine, int requested, int previous, int standard,
                 const std::function<bool(int)>& load);

// ---------------------------------------------------------------------------
// Field parsers of the voice line (also used by modules that read voice
// names given in text).

// Language identifier of a language field ("en", "fran...", "en.USA"...),
// -1 when unknown.
int vox_language_code(const char* field);
// 1 for the languages whose words the front end splits, expands and looks
// up (those of a language engine: 1 to 5 and 9 to 13), else 0.
int vox_language_split(int language);
// Text coding named by a suffix ("iso8859-1", "cp1251"...) for a language,
// or SYC_VOX_CODING_NONE.
int vox_coding_code(const char* suffix, int language);
// Country code of a three-letter code ("USA"), or 0 when unknown.
int vox_country_code(const char* code);
// Country a language gets when none is given.
int vox_default_country(int language);
// Prosody kind of a prosody field, -1 when unknown.
int vox_prosody_code(const char* field);

// ---------------------------------------------------------------------------
// Text helpers of the voice unit.
//
// Functions that may lengthen a text in place take the capacity of its
// buffer (terminator included) and never write past it.

// The coding named by a tag line ("//iso8859-1", "//cp1251"...) at the top of
// a dictionary file, or 0. Lower-cases the line in place.
int coding_tag(char* line);
// The coding named by the tag on the first line of a dictionary file (0
// without one); the stream is rewound.
int coding_tag_of_file(FILE* file);
// Converts text in place from the given coding to the engine's coding; a text
// left empty becomes the one-character text 127. Returns 1.
int coding_convert(char* text, size_t capacity, int coding);

// Writes the item {kind, length, payload}; the result of SycPut.
int put_text_item(int kind, char* payload, int length, SycTask* task);
// SYC_SGM marks; the counter rules are in the implementation.
int put_phr_mark(SycTask* task, int* counter);
int vox_put_word_mark(SycTask* task, int* counter);
int vox_put_mark44(SycTask* task, int* counter);
int vox_put_spd_mark(SycTask* task, int* counter);
int vox_put_spf_mark(SycTask* task, int value);
int vox_put_tran(char* payload, int length, SycTask* task);
int vox_put_sil(char* payload, int length, SycTask* task);

// Letter classes of the DOS code pages.
int is_letter_dos(int c);
int is_vowel_dos(int c);
int vox_is_consonant_dos(int c);
int vox_is_letter_de(int c);
int vox_is_vowel_de(int c);
int vox_is_consonant_de(int c);

// Roman numerals.
int vox_is_roman(const char* s);
int vox_is_roman_letter(int c);
int vox_roman_rank(int c);
// Evaluates the leading run of I V X L C D M and replaces the text by the
// value's decimal digits (left unchanged when they do not fit); the value.
int vox_roman_to_digits(char* text, size_t capacity);

// String tables: arrays of offsets of strings in segment 0.
int vox_table_find(SycProcess* engine, const char* key, const int32_t* offsets, int first, int last);
// Replaces word by values[i] when word equals keys[i]; 1 or 0 (also 0 when
// the replacement does not fit).
int vox_table_replace(SycProcess* engine, char* word, size_t capacity, const int32_t* keys,
                      const int32_t* values, int count);
// The same for the part of word before the first of . , ; : ! ? and the
// double quote; the cut-off tail is appended to the replacement.
int vox_table_replace_word(SycProcess* engine, char* word, size_t capacity, const int32_t* keys,
                           const int32_t* values, int count);

// Removes every occurrence of piece in place; the count.
int vox_remove_all(char* text, const char* piece);
// Moves the text with its NUL n places to the right (the caller fills the
// gap); nothing when the result would not fit the capacity. 1 or 0.
int vox_shift_right(char* text, size_t capacity, int n);
// Copies an item header's kind, length and value.
void vox_item_copy(SycItem* to, const SycItem* from);
