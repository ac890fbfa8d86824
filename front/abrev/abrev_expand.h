// Expansion of one word by an abbreviation table.
//
// A word is cut into sub-words at the separators " .,-/\"; the longest run
// of sub-words (then the earliest) that the table knows, with the full stop
// that directly follows it or without, is replaced by its expansion. The
// text before that run (the prefix) and after it (the suffix) are expanded
// the same way. Depth 2 is a word of the stream, 0 a prefix, 1 a suffix of
// a word of the stream.
//
// The look-ahead state of the module takes part: with state 3 (a lone full
// stop was joined to the word) a word of the stream whose expansion ends
// with a full stop gives that full stop back (state 0).
//
// A word of the stream that follows a number and begins with a unit of
// measure of the table ("km/h" after "30") is left as it is: the language's
// pre-processor reads a unit after a number itself, in the number's
// grammatical number and with what follows it; so is a unit taken with a
// full stop that another entry holds ("cm." after "5"). Elsewhere the unit is
// expanded like any abbreviation.
//
// A word of the stream that ends with an abbreviation of the kind "end"
// together with its full stop ("etc.") is expanded without the full stop,
// and abrev_expand says so: the module gives the full stop back when the
// next word begins with a capital or no word follows, so that the
// sentence ends there too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "front/abrev/abrev_table.h"

// The look-ahead states of the module.
enum : int32_t {
  ABREV_STATE_NONE = 0,
  ABREV_STATE_NOTIFIED = 1,  // a notification followed the word just read
  ABREV_STATE_WORD = 2,      // a word was just read
  ABREV_STATE_STOP = 3,      // a lone full stop was joined to the previous word
};

// The word buffers of the module: a word of the stream has at most
// ABREV_WORD_SIZE - 1 characters.
inline constexpr size_t ABREV_WORD_SIZE = 256;

// Depths of an expansion.
inline constexpr int ABREV_DEPTH_PREFIX = 0;
inline constexpr int ABREV_DEPTH_SUFFIX = 1;
inline constexpr int ABREV_DEPTH_WORD = 2;

// Where an expansion writes its words and separators.
class AbrevWriter {
 public:
  virtual void word(std::string_view text) = 0;
  virtual void separator() = 0;

 protected:
  ~AbrevWriter() = default;
};

// Expands w at the given depth through the table into out; after_number:
// the word of the stream before w was a number. True when w ends with an
// abbreviation whose full stop may end a sentence, taken with that stop.
bool abrev_expand(const AbrevTable& table, std::string_view w, int depth, int32_t* state, AbrevWriter& out,
                  bool after_number = false);

// Whether a word is a number as a unit may follow it: digits with full stops
// or commas between them, maybe after a sign ("30", "3,5", "1.000", "-4").
bool abrev_is_number(std::string_view w);

// Whether a word may open a sentence: it begins with a capital letter (A-Z,
// or one of the capitals of the Latin code pages, 0xC0-0xDE but 0xD7; of
// Windows-1251 for a Cyrillic text, 0xC0-0xDF and 0xA8).
bool abrev_opens_sentence(std::string_view w, bool cyrillic = false);
