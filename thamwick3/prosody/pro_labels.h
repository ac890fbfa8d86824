// The English prosody module's fixed tables: word-class codes of tags, forms
// of constituent labels, the 51 MRPA phones with their voicing and class, and
// the map from phone labels (with their connected-speech marks) onto the
// back end's labels.
#pragma once

#include <cstdint>

struct SycProcess;

inline constexpr int PRO_TAG_AUXILIARY = 26;  // set on verbs by the input stage, no tag maps to it
inline constexpr int PRO_PHONE_COUNT = 51;    // index of an unknown or absent phone label
inline constexpr int PRO_OUTPUT_COUNT = 150;  // rows of the output label map

enum ProForm : int {
  PRO_FORM_ADJECTIVAL = 0,
  PRO_FORM_ADVERBIAL = 1,
  PRO_FORM_CLAUSE = 2,
  PRO_FORM_NOUN = 3,
  PRO_FORM_PREPOSITIONAL = 4,
  PRO_FORM_VERB = 5,
  PRO_FORM_OTHER = 6,
};

enum ProPhoneClass : int {
  PRO_CLASS_NASAL = 0,
  PRO_CLASS_DIPHTHONG = 1,
  PRO_CLASS_GLIDE = 2,
  PRO_CLASS_LIQUID = 3,
  PRO_CLASS_VOWEL = 4,
  PRO_CLASS_FRICATIVE = 5,
  PRO_CLASS_PAUSE = 6,
  PRO_CLASS_STOP = 7,
  PRO_CLASS_FLAP = 8,
  PRO_CLASS_UNKNOWN = 9,
};

// The class codes of the "|"-separated tags of text, five bits per tag found
// (first tag lowest); 0 for an empty or absent text. A non-empty text giving
// 0 is reported.
uint32_t tag_code(SycProcess* engine, const char* text);
// The form of a phrase label; 6 for an absent text and (reported) for an
// unknown label.
int form_code(SycProcess* engine, const char* text);
// The index of an MRPA label among the 51 phones; 51 for an absent label and
// (reported) for an unknown one.
int mrpa_phone_index(SycProcess* engine, const char* label);
// The label of a phone index, null for an index outside the table.
const char* mrpa_phone_label(int index);
int phone_class(int index);
int phone_voiced(int index);
bool phone_is_vowel(int index);
bool phone_is_consonant(int index);
// The back end's label of a phone label; null for an absent label and
// (reported) for one outside the map.
const char* phone_output_label(SycProcess* engine, const char* label);
// Row (0 to PRO_OUTPUT_COUNT - 1) of the output label map in its order: the
// phone label and the back end's label; null outside the map.
const char* output_map_label(int row);
const char* output_map_output(int row);
