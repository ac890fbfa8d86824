// What the German modules accept in a phonetic form: the 71 phoneme labels
// (each written with a double quote after it, `a."`), the marks that may
// stand between them, and the 37 word classes a word can carry.
#pragma once

#include <string>

// The number of phoneme labels and the labels in inventory order.
inline constexpr int kMorLabelCount = 71;
extern const char* const kMorLabels[kMorLabelCount];
// The marks: main and secondary stress, syllable boundary, morph joint, the
// umlaut of the last full vowel before it, and the stress of a stressed
// suffix, which wins over its stem's (set 1 reads both and writes neither).
inline constexpr const char* kMorMarks = "^,-'!~";
// The word classes: "", "+", "$" and the 34 "%" classes.
inline constexpr int kMorClassCount = 37;
extern const char* const kMorClasses[kMorClassCount];

// Whether a label (two characters) is one of the 71.
bool mor_is_label(const std::string& label);
// Whether a text is a sequence of written labels and marks ("" is); when
// it is not, why holds the first fault.
bool mor_is_phonetic(const std::string& text, std::string* why);
// Whether a name is one of the 37 word classes.
bool mor_is_word_class(const std::string& name);
