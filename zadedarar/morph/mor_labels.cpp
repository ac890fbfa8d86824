// The phoneme labels, marks and word classes of the German modules.
#include "zadedarar/morph/mor_labels.h"

#include <cstring>

// Checks phonetic forms and word class names against fixed inventories by exact, case-sensitive
// comparison. The phonetic check walks a text from left to right, taking one character for a mark
// or three for a label with its double quote, and asks the label check about the two characters
// before that quote. Nothing is kept between calls.
const char* const kMorLabels[kMorLabelCount] = {
    "i.", "I.", "e.", "E.", "ae", "y.", "Y.", "oe", "OE", "u.", "U.", "o.", "O.", "a.", "A.", "@.", "AI", "AU",
    "OY", "an", "on", "en", "M.", "N.", "R.", "L.", "AR", "p.", "b.", "m.", "t.", "d.", "n.", "k.", "g.", "ng",
    "f.", "v.", "s.", "z.", "sh", "jj", "ch", "j.", "X.", "h.", "r.", "l.", "pf", "ts", "Hi", "HI", "He", "HE",
    "HF", "Hy", "HY", "Hq", "HQ", "Hu", "HU", "Ho", "HO", "Ha", "HA", "ai", "au", "oy", "AN", "ON", "EN"};

const char* const kMorClasses[kMorClassCount] = {
    "",     "+",     "$",   "%A",  "%BFGP", "%BFG", "%BP", "%CO",   "%CP",  "%C",  "%DE", "%DF", "%DG",
    "%DP",  "%DV",   "%D",  "%E",  "%FG",   "%F",   "%HI", "%H",    "%IMAOQ", "%IMO", "%IM", "%IOA", "%IO",
    "%I",   "%JM",   "%JO", "%J",  "%K",    "%LA",  "%L",  "%MA",   "%M",   "%V",  "%@"};

bool mor_is_label(const std::string& label) {
  for (const char* l : kMorLabels) {
    if (label == l) return true;
  }
  return false;
}

bool mor_is_phonetic(const std::string& text, std::string* why) {
  for (size_t i = 0; i < text.size();) {
    // strchr also finds the terminating NUL of the marks, so a NUL inside the text has to be
    // excluded separately.
    if (std::strchr(kMorMarks, text[i]) != nullptr && text[i] != '\0') {
      ++i;
      continue;
    }
    // With `'a."` the index goes 0, 1, 4: one mark, then one label.
    if (i + 2 < text.size() && text[i + 2] == '"' && mor_is_label(text.substr(i, 2))) {
      i += 3;
      continue;
    }
    if (why != nullptr) *why = "not a label or mark at '" + text.substr(i) + "'";
    return false;
  }
  return true;
}

bool mor_is_word_class(const std::string& name) {
  for (const char* c : kMorClasses) {
    if (name == c) return true;
  }
  return false;
}
