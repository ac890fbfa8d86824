// Tokens of a phoneme text and what the phoneme tables say of them, shared
// by the syllabifier and the stress step.
#pragma once

#include <string>
#include <vector>

#include "thamwick3/transcriber/xscrules.h"

// The tokens of a text, cut at blanks, tabs and newlines.
std::vector<std::string> phoneme_tokens(const std::string& text);
// True when the text's last character is a blank, tab or newline.
bool phoneme_ends_with_blank(const std::string& text);
// A stress mark: a token that begins with "*", "~" or "-".
bool phoneme_is_mark(const std::string& token);
// A syllable boundary token: ".", "+" or "|".
bool phoneme_is_boundary(const std::string& token);
// The vowel's weight (1 reduced, 2 short, 3 long, 4 diphthong, -1 syllabic
// consonant), 0 when the token is no vowel.
int phoneme_vowel_weight(const XscRuleContext* context, const std::string& token);
// The consonant's sonority level (1 to 5), 0 when the table has none.
int phoneme_sonority(const XscRuleContext* context, const std::string& token);
