// The reading of numbers of the French analysis: a word of digits (with an
// ordinal ending perhaps) or a roman numeral into its phonetic string,
// with the separators "*" and 0x9D between the number words that the
// output interprets, its category and liaison bits.
#pragma once

#include <string>

#include "seilune/file2sp/f2s_context.h"

inline constexpr uint8_t F2S_NUMBER_SEPARATOR = 0x9D;
inline constexpr int F2S_MOST_READ_DIGITS = 15;  // longer numbers are read digit by digit

// Rewrites the text of word w (a roman numeral) as its decimal digits.
void RomanToDecimal(int w, F2sContext* context);
// The reading of word w's text into out (emptied first).
void ReadNumber(SycProcess* process, int w, PStr* out, F2sContext* context);
// One group of one to three digits in normal or thousands mode.
std::string ReadDigitGroup(const std::string& digits, bool thousands, uint32_t variant);
// The final forms and the category of a number, and of an ordinal.
void NumberWordClass(SycProcess* process, int w, PStr* out, F2sContext* context);
void OrdinalForm(SycProcess* process, int w, PStr* out, F2sContext* context);
