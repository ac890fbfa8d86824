// The seven decision trees of accent and boundary prediction, compiled from
// their readable sources (data/*_tree.txt) into nested tests.
//
// A window argument points at the slot of the current word (T, B, Bn, S,
// Sn, H: slots -7 to +7) or syllable (L: slots -6 to +7); slots outside
// the utterance hold PRO_OUTSIDE.
#pragma once

inline constexpr int PRO_OUTSIDE = -1000;
inline constexpr int PRO_WORD_SLOTS_BEFORE = 7;
inline constexpr int PRO_WORD_SLOTS_AFTER = 7;
inline constexpr int PRO_SYLLABLE_SLOTS_BEFORE = 6;
inline constexpr int PRO_SYLLABLE_SLOTS_AFTER = 7;

// Answers of the break and accent trees.
inline constexpr int PRO_YES = 1;
inline constexpr int PRO_NO = 2;

// Strength and lengthening of a word's last syllable.
struct ProFinalSyllable {
  double strength;
  double lengthen;
};

// 1 break, 2 no break.
int break_tree(const int* T, const int* B, const int* Bn, const int* S, const int* Sn, const int* H, int form,
               int words_since_break, int syllables_since_break, int next_punctuation, int words_to_punctuation);

// The boundary tone: 1, 2, 4 or 6 (0 on a path of no tone).
int boundary_tree(const int* T, const int* B, const int* Bn, const int* S, const int* Sn, const int* H, int form,
                  int last_boundary, int words_since_break, int syllables_in_word, int syllables_since_break,
                  int next_punctuation, int words_to_punctuation);

// The pause in ms: 0, 119, 289 or 430.
int pause_tree(const int* T, const int* Bn, const int* S, const int* Sn, int last_boundary, int next_punctuation,
               int words_to_punctuation, int boundary);

// 1 accent, 2 none.
int accent_tree(int total_break, const int* T, const int* B, const int* Bn, const int* Sn, const int* H, int form,
                int syllables_in_word, int previous_punctuation, int words_since_punctuation, int next_punctuation,
                int words_to_punctuation, const int* L, int last_accent, int syllables_since_accent,
                int syllables_since_break, int percent);

// 1 "H*", 2 "L*" or 3 "L+H*".
int accent_type_tree(const int* T, const int* B, const int* Bn, const int* Sn, const int* H, int break_type,
                     int last_boundary, int words_since_break, int next_punctuation, int words_to_punctuation,
                     const int* L, int last_accent, int syllables_since_accent, int syllables_since_break,
                     int percent);

// The strength of a syllable other than its word's last: -1.13 to 1.216.
double strength_tree(int total_break, int total_syntax, const int* T, const int* B, const int* Bn, const int* S,
                     const int* Sn, const int* H, int form, int syllables_in_word, const int* L, int percent,
                     int parity, int accent);

// Strength (-1.164 to 1.593) and lengthening (-0.6362 to 1.259) of a
// word's last syllable.
ProFinalSyllable final_syllable_tree(int total_break, const int* T, const int* B, const int* Bn, const int* S,
                                     const int* Sn, const int* H, int form, int next_punctuation,
                                     int words_to_punctuation, const int* L, int parity, int accent);
