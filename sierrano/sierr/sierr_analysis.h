// The analysis of one Spanish sentence: its text becomes codes, word
// classes, propositions and prosodic words, phones with their stress, and
// an output buffer of timed and pitched phones interleaved with annotation
// blocks. Every step works on the fixed lists of SierrAnalysis; a list that
// fills stops the step that fills it (the analysis notes it), nothing is
// allocated per sentence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sierrano/sierr/sierr_list.h"
#include "sierrano/sierr/sierr_tables.h"

namespace sierr {

inline constexpr int kTextMax = 1024;         // sentence text
inline constexpr int kCopyMax = 1536;         // analysis copy
inline constexpr int kCodesMax = 2048;        // code stream
inline constexpr int kCodesReadLimit = 1048;  // a token is read only below this
inline constexpr int kWordsMax = 1024;        // per-word and per-group lists
inline constexpr int kExceptionMax = 4096;    // given phone codes of a sentence
inline constexpr int kMergedMax = 4096;       // codes with prosodic markers
inline constexpr int kPhonesMax = 8192;       // letter-rule and phone-rule output
inline constexpr int kOutputMax = 65536;      // output buffer
inline constexpr int kClassRounds = 16;       // bound of the disambiguation loop

// One phone of the output buffer while durations and pitch are adjusted:
// a vowel has two halves and three pitch values, every other phone one
// duration (first) and its start and end pitch.
struct SierrPhoneEntry {
  int32_t code;
  int32_t first;
  int32_t second;
  int32_t pitch_start;
  int32_t pitch_middle;
  int32_t pitch_end;
  int at;  // offset of the entry in the output buffer
};

struct SierrAnalysis {
  // Inputs gathered with the sentence (Part of the module's text handling).
  CodeList<kExceptionMax> exceptions;  // 2011 2002 phones 2003 2012 per given word
  CodeList<kWordsMax> presets;         // preset class per given word
  // Codes and word lists.
  CodeList<kCodesMax> codes;
  CodeList<kWordsMax> classes;
  CodeList<kWordsMax> syllables;
  CodeList<kWordsMax> marks;  // words before each "&&" mark
  int preset_next = 0;
  // Phrasing.
  CodeList<kWordsMax> phrasing;
  CodeList<kWordsMax> proposition_ends;
  CodeList<kWordsMax> proposition_types;
  CodeList<kWordsMax> prosodic_ends;
  CodeList<kWordsMax> prosodic_positions;
  CodeList<kMergedMax> merged;
  // Phones.
  CodeList<kPhonesMax> letters;
  CodeList<kPhonesMax> phones;
  CodeList<kWordsMax> stress;        // per prosodic word: 10101-10103
  CodeList<kWordsMax> vowel_counts;  // per prosodic word
  // Output.
  CodeList<kOutputMax> output;
  SierrPhoneEntry entries[kPhonesMax + 1];  // entries[0] stands before the first phone
  int entry_count = 0;
  bool truncated = false;  // some list filled: the sentence was cut

  // Empties every list (the given phones and preset classes included).
  void clear();
};

// --- Text to codes --------------------------------------------------------

// Reads the sentence text (code page 437) into codes, classes and marks,
// taking the classes of given words from the presets.
void sierr_text_to_codes(const char* text, int length, SierrAnalysis& a);
// 7000 + the syllable count of every word of the code stream.
void sierr_count_syllables(const CodeList<kCodesMax>& codes, CodeList<kWordsMax>& counts);
// Writes the number words of a digit string (at most 24 digits), each with
// class 120. Returns the number of codes written.
int sierr_read_number(const char* digits, int count, CodeList<kCodesMax>& codes, CodeList<kWordsMax>& classes);
// Parses a phonetic form (phone symbols joined by "/", words by blanks)
// into given phone codes with one preset class per word.
void sierr_parse_phonetics(SierrAnalysis& a, const char* form, int32_t word_class);
// The code of a phone symbol of n characters (5061 when unknown).
int32_t sierr_phone_code(const char* symbol, size_t n);
// The word class of a category name.
int32_t sierr_tag_code(const char* name);

// Appends a pre-analysed text to the sentence text (capacity kTextMax):
// words of letters and apostrophes, "*" as "os", blanks and bytes 200 kept.
// With class 0 every word is wrapped in bytes 201 and 202, else it gets
// the class as a preset. Returns the bytes written; false-free: a text
// that does not fit is cut.
int sierr_append_text(char* text, int* length, const char* source, int32_t word_class, SierrAnalysis& a);

// --- Rule engine ----------------------------------------------------------

// One pass of a rule table over in (ended by 3002) into out (room for cap
// codes and the end). Returns the codes written; *full is set when out
// filled.
int sierr_apply_rules(const int32_t* in, int32_t* out, int cap, const SierrRuleTable& table, bool* full = nullptr);

// --- Classes, phrasing, phones, prosody ----------------------------------

// The word classes of the sentence: lexicon, then disambiguation rounds.
void sierr_settle_classes(SierrAnalysis& a);
// Phrasing codes, propositions, prosodic words and the merged stream.
void sierr_phrase_sentence(SierrAnalysis& a);
void sierr_split_propositions(int limit_code, int max_syllables, SierrAnalysis& a);
void sierr_split_prosodic_words(SierrAnalysis& a);
// Letter rules, phone rules, stress and given phones.
void sierr_transcribe(SierrAnalysis& a);
void sierr_place_stress(SierrAnalysis& a);
void sierr_insert_exceptions(SierrAnalysis& a);
// The output buffer of the sentence with number sentence_number.
void sierr_build_prosody(SierrAnalysis& a, int sentence_number);

// Steps 1 to 5 of a sentence over its analysis copy (without sending).
void sierr_analyse_text(SierrAnalysis& a, char* copy, int length, int sentence_number);

}  // namespace sierr
