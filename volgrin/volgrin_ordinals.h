// Ordinals read from digits (volgrin_ordinals.cpp) and dates and clock
// times (volgrin_dates.cpp): the stages that run before the cardinals of
// volgrin_numbers.cpp and replace the digits they read by words.
#pragma once

#include <string>

#include "volgrin/volgrin.h"

// The gender or number of an ordinal, in the row order of its endings.
enum VolgrinOrdinalGender : int { kOrdMasculine, kOrdFeminine, kOrdNeuter, kOrdPlural };
// The case of an ordinal, in the column order of its endings.
enum VolgrinOrdinalCase : int {
  kOrdNominative,
  kOrdGenitive,
  kOrdDative,
  kOrdAccusative,
  kOrdInstrumental,
  kOrdPrepositional
};

struct VolgrinOrdinalForm {
  int gender = kOrdMasculine;
  int ordinal_case = kOrdNominative;
  bool animate = false;  // an accusative of the masculine or plural takes the genitive
};

// The words of the ordinal of a number of digits (1 to 999999; words
// blank-separated, stress marked), the last word in the form given; empty
// when the number has no ordinal here (0, larger numbers).
std::string volgrin_ordinal_words(const Canal* canal, const char* digits, VolgrinOrdinalForm form);
// The ordinal form that agrees with a noun analysis; false when the
// analysis is no noun.
bool volgrin_noun_ordinal_form(const VolgrinAnalysis& noun, VolgrinOrdinalForm* form);
// Takes word w out of the sentence: the later words move down one place.
void volgrin_remove_word(Canal* canal, int w);
// Puts the reading in place of word w and keeps the punctuation that
// followed it on the reading's last word.
void volgrin_place_keeping_punct(Canal* canal, const std::string& reading, int w);

// Ordinals: a number joined by a hyphen to an ordinal ending (5-й, 3-м,
// 90-е), a number before a singular noun that a cardinal of its value
// cannot count (в 5 классе) or that numbers by place (в 21 веке), and a
// roman numeral (the pre-processor's "N-") after a name or by a noun it
// numbers.
void volgrin_read_ordinals(Canal* canal);
// Dates (a day before a month's name, a year after it) and clock times
// (hours, a colon, two digits of minutes).
void volgrin_read_dates(Canal* canal);
