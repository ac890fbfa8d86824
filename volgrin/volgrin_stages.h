// The sentence stages of the Russian module: the driver that cuts a
// sentence into words and runs the stages in order, number reading,
// phrasing and accents, the letter tables, intonation targets, the
// allophone transcription, codes and timing, and the output of phonemes
// and pauses. Text is code page 866; every mark is inserted within the
// 100-byte word slots or left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "volgrin/volgrin.h"

// cp866 letters and classes shared by the stages.
namespace volgrin_cp {
inline constexpr uint8_t kYo = 0xF1;      // ё
inline constexpr uint8_t kYoCap = 0xF0;   // Ё
inline constexpr uint8_t kSoft = 0xEC;    // ь
inline constexpr uint8_t kSoftCap = 0x9C; // Ь
inline constexpr uint8_t kHard = 0xEA;    // ъ
inline constexpr uint8_t kHardCap = 0x9A; // Ъ
}  // namespace volgrin_cp

// A word character of the sentence text: Cyrillic letters, digits, "<",
// ">", "-" and the line-break hyphen.
bool volgrin_is_word_char(uint8_t c);
// 2 for the capitals (Ъ excepted) and Ё, 1 for the small letters, 0 else.
int volgrin_case_class(uint8_t c);
// The word's pause mark as a string.
const char* volgrin_pause(const Canal* canal, int word);
void volgrin_set_pause(Canal* canal, int word, const char* mark);
// The word with its marks "<" and ">" removed (out of size bytes).
void volgrin_bare_word(const char* word, char* out, size_t size);
// Word w of the sentence without its marks.
std::string volgrin_bare(const Canal* canal, int w);
// 1 when " word " occurs in the list (a blank-separated string).
int volgrin_in_words(const char* list, const char* word);

// The driver (volgrin_sentence.cpp).
void volgrin_run_sentence(Canal* canal);
void volgrin_collect_words(Canal* canal);
void volgrin_settle_words(Canal* canal);
void volgrin_manual_stress(Canal* canal);
// Steps 7 and 8: lookup or unknown-word stress, capitals spelled out,
// manual stress restored on words without analyses.
void volgrin_analyse_words(Canal* canal);
int volgrin_spell_caps(Canal* canal, int word);
void volgrin_restore_stress(Canal* canal, int word);
void volgrin_prepare_words(Canal* canal);
void volgrin_default_stress(Canal* canal);

// Number reading (volgrin_numbers.cpp).
void volgrin_read_numbers(Canal* canal);
void volgrin_number_group(const Canal* canal, char* out, size_t out_size, char* text,
                          const char* digits, int gender, int form, int level);
// The agreement class of a number of digits: 1 when it ends in 1 (not
// 11), 2 in 2, 3 in 3 or 4, 4 otherwise (and 10 to 19).
int volgrin_number_form(const char* digits);
// The form a preposition right before number w gives it: 11 (dative), 10
// (genitive), 0 when there is none.
int volgrin_number_preposition(const Canal* canal, int w);
// Spreads a reading over word slots from word on; the number of slots.
int volgrin_place_reading(Canal* canal, const char* reading, int word);
// The scale word (with its leading blank) of a level (1 thousands .. 4
// trillions), a column (the group ends in 1; in 2 to 4; other) and a case.
std::string volgrin_scale_word(int level, int column, int form);

// Years (volgrin_years.cpp): true when the number of word w (its digits)
// names a year, read as an ordinal that agrees with the form of год after
// it (в 1961 году: в тысяча девятьсот шестьдесят первом году); the reading
// goes to *reading, and an abbreviation г. after the number becomes the
// form of год its case asks for.
bool volgrin_year_reading(Canal* canal, int w, const char* digits, std::string* reading);

// Units after a number (volgrin_units.cpp). volgrin_unit_after_number:
// when word w + 1 is a unit's mark (км, руб ...), it becomes the form of
// the unit's noun that the number of word w asks for (number: 1 when it
// ends in 1 but not 11, 2 in 2, 3 in 3 or 4, 4 otherwise), with that
// form's analysis for the number's agreement; false when it is none.
// volgrin_read_units: a unit's mark after a fraction word (пять десятых
// км) becomes the genitive singular.
bool volgrin_unit_after_number(Canal* canal, int w, int number);
void volgrin_read_units(Canal* canal);

// Abbreviations (volgrin_abbreviations.cpp): the mark the pre-processor
// hands on for an abbreviation (ъ and its letters: ъг, ъпроф ...) becomes
// its noun in the case the preposition before it asks for (в г. Москве:
// в городе Москве; с проф. Ивановым: с профессором Ивановым).
void volgrin_read_abbreviations(Canal* canal);

// Letter tables (volgrin_letters.cpp).
void volgrin_build_abz(Canal* canal);
void volgrin_free_abz(Canal* canal);
int volgrin_letters_only(char* out, const char* word);
void volgrin_build_letters(Canal* canal, int word, const char* filtered);
void volgrin_reader_reset(Canal* canal, const char* text);
void volgrin_reader_next(Canal* canal);

// Phrasing and accents (volgrin_phrasing.cpp).
void volgrin_links_pauses(Canal* canal);
void volgrin_accent_levels(Canal* canal);
void volgrin_tune_types(Canal* canal);
char* volgrin_set_accent(Canal* canal, int word, const char* mark);

// Intonation targets (volgrin_inton.cpp).
void volgrin_intonation_marks(Canal* canal);
void volgrin_put_marks(Canal* canal, int word, const char* marked);

// Transcription (volgrin_transcribe.cpp).
void volgrin_transcribe_word(Canal* canal, int word);

// Codes and timing (volgrin_timing.cpp).
void volgrin_allophone_codes(Canal* canal);
void volgrin_allophone_timing(Canal* canal);
int32_t volgrin_allophone_duration(Canal* canal, const char* code, const char* text);
int32_t volgrin_next_target(const Canal* canal, int entry, int* count);

// Output (volgrin_output.cpp).
void volgrin_send_sentence(Canal* canal);
void volgrin_send_word(int word, Canal* canal);
int32_t volgrin_scale_pitch(const Canal* canal, int32_t p);
double volgrin_pitch_factor(const Canal* canal, int32_t p);
// The SYC_PHO payload of one phoneme: n points of (duration, pitch step).
size_t volgrin_pho_payload(uint8_t* out, const char code[2], int32_t start_pitch, int n, const uint8_t* durations,
                           const int8_t* steps);
