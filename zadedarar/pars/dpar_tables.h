// The fixed tables of the German phrasing module (also read by dpro): the
// punctuation, the word classes of the morphology, the class output of a
// word's transcription item, the accent codes and the phrase marks.
#pragma once

#include "zadedarar/pars/allcomm.h"

inline constexpr int kDparPuncts = 6;
inline constexpr int kDparClasses = 37;
inline constexpr int kDparAccents = 13;
inline constexpr int kDparPhrases = 11;

extern const AllcommTable dpar_punct_table;         // . , ? ; : !
extern const AllcommTable dpar_class_table;         // "", "+", "$", "%A" ... "%@"
extern const AllcommTable dpar_class_output_table;  // "", "+", " ", then "%0"
extern const AllcommTable dpar_phrase_table;        // _ / > , . ? % $ + * &
extern const int dpar_accent_codes[kDparAccents];   // 11 ... 61

// Class indexes the module tests by name.
inline constexpr int kDparClassCP = 8;   // "%CP"
inline constexpr int kDparClassC = 9;    // "%C"
inline constexpr int kDparClassD = 15;   // "%D"
inline constexpr int kDparClassH = 20;   // "%H"
inline constexpr int kDparClassK = 30;   // "%K"
inline constexpr int kDparClassLA = 31;  // "%LA"
inline constexpr int kDparClassL = 32;   // "%L"
inline constexpr int kDparClassAt = 36;  // "%@"
