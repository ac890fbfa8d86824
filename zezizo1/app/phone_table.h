// Phone lookups of the rule compiler, the motors and the matcher.
//
// The phone table is a unit dictionary's phone list (DicophonPhones). Its
// labels form one character string, phone i at characters 2i and 2i+1; the
// rule compiler puts a NUL behind the last label and appends the rule
// file's external phones behind the dictionary phones, so indices below the
// count are dictionary phones and indices from the count up are external
// phones.
#pragma once

#include "global/appl/dicophon.h"

// Bytes of the label string (two per phone, all 256 phones).
inline constexpr int PHONE_LABEL_BYTES = DICOPHON_MAX_PHONES * 2;

// Index of a label of one or two characters (a one-character label is
// padded with a blank); -1 when none, or when the label is longer.
int phone_lookup_label(const DicophonPhones* phones, const char* label);
// Index of the two label characters of a phoneme record, -1 when none.
int phone_lookup(const DicophonPhones* phones, const char* two);

// Length of the label string (bounded by PHONE_LABEL_BYTES).
int phone_label_length(const DicophonPhones* phones);
// 1 when the table carries external phones behind its dictionary phones.
bool phone_table_has_external(const DicophonPhones* phones);
// 1 for an index of a dictionary phone (0 to count - 1).
inline bool phone_is_dictionary(const DicophonPhones* phones, int index) {
  return index >= 0 && index < phones->count;
}
// A pause phone: a dictionary phone of type "other".
bool phone_is_pause(const DicophonPhones* phones, int index);
// The silence phone: the first dictionary phone of class 9, -1 when none.
int phone_silence(const DicophonPhones* phones);
