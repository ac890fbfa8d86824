// Tokens of a phoneme text and what the phoneme tables say of them, shared
// by the syllabifier and the stress step. A token is a view into the text
// it was cut from (or a literal such as the boundary "."): the text must
// outlive the token list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "thamwick3/transcriber/xscrules.h"

// A token with the weight of the vowel it names (1 reduced, 2 short,
// 3 long, 4 diphthong, -1 syllabic consonant; 0 when it is no vowel).
struct PhonemeToken {
  std::string_view text;
  int weight;
};
using PhonemeTokens = std::vector<PhonemeToken>;

// The syllable boundary the syllabifier inserts.
inline constexpr PhonemeToken PHONEME_SYLLABLE_BREAK{".", 0};

// The tokens of a text, cut at blanks, tabs and newlines, each with its
// vowel weight (the list is cleared first).
void phoneme_tokens(std::string_view text, PhonemeTokens* tokens);
// Appends the tokens to out, each followed by a blank; the last blank is
// left out unless trailing_blank is set.
void phoneme_join(const PhonemeTokens& tokens, bool trailing_blank, std::string* out);
// True when the text's last character is a blank, tab or newline.
bool phoneme_ends_with_blank(std::string_view text);
// A stress mark: a token that begins with "*", "~" or "-".
bool phoneme_is_mark(std::string_view token);
// A syllable boundary token: ".", "+" or "|".
bool phoneme_is_boundary(std::string_view token);
// The vowel's weight as above, 0 when the token is no vowel.
int phoneme_vowel_weight(std::string_view token);
// The consonant's sonority level (1 to 5), 0 when the table has none.
int phoneme_sonority(std::string_view token);
// The row place (from 1) of a text in a trie, 0 when absent; the text need
// not be NUL-terminated.
int phoneme_trie_place(std::string_view text, const Trie* trie);

// The steps of the transcription on token lists: the syllabified tokens of
// a text's tokens (out is cleared first), and the stressed text of
// syllabified tokens appended to out (false, with nothing appended, when the
// tokens hold no syllable). tag may be null.
void phoneme_syllabify_tokens(const XscRuleContext* context, const PhonemeTokens& tokens, PhonemeTokens* out);
bool phoneme_stress_tokens(const PhonemeTokens& tokens, const char* tag, bool trailing_blank, std::string* out);
