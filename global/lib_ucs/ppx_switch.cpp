// The reading-style switches of the pre-processing scanners (see
// ppx_switch.h).
#include "global/lib_ucs/ppx_switch.h"

#include <cstring>
#include <string>

namespace {

// "--" 0, "-" 1, "*" 2, "+" 3, "++" 4; anything else 2.
int level_of(const std::string& sign) {
  if (sign == "--") return PPX_LEVEL_OFF;
  if (sign == "-") return PPX_LEVEL_LOW;
  if (sign == "+") return PPX_LEVEL_HIGH;
  if (sign == "++") return PPX_LEVEL_MAX;
  return PPX_LEVEL_NORMAL;
}

PpxSwitchCondition condition_of(int level_s) {
  if (level_s >= PPX_LEVEL_MAX) return PpxSwitchCondition::kSpellAll;
  if (level_s == PPX_LEVEL_HIGH) return PpxSwitchCondition::kSpellWords;
  return PpxSwitchCondition::kInitial;
}

// "\D+{dmy}" and "\N+{crd}": up to three letters of the braces into value;
// the word is cut before its brace. Without braces the value is emptied.
void take_braced(std::string* word, char (&value)[4]) {
  // Zeroing first drops the value of an earlier switch, and with at most three letters copied it
  // also leaves a terminator.
  std::memset(value, 0, sizeof value);
  // The brace must be at index 3, after a one-character sign: "\D+{dmy}" has its letters at 4 to
  // 6.
  if (word->size() < 4 || (*word)[3] != '{') return;
  const std::string letters = word->substr(4, 3);
  for (size_t i = 0; i < letters.size() && letters[i] != '}'; ++i) value[i] = letters[i];
  // Leaves "\D+", so that the caller's sign is a bare "+"; level_of compares whole strings and
  // would take "+{dmy}" for level 2.
  word->resize(3);
}

// The letters stand in the order of PpxFamily, since the index goes straight into mode->level.
// strchr also finds the terminator, hence the test for '\0'.
int family_index(char letter) {
  static const char kFamilies[] = "SDHNTMWAU";
  const char* at = std::strchr(kFamilies, letter);
  return letter != '\0' && at != nullptr ? static_cast<int>(at - kFamilies) : -1;
}

void reset_levels(PpxReadingMode* mode) {
  mode->level_R = 1;
  mode->level_P = 0;
  mode->style = 0;
  for (int32_t& level : mode->level) level = PPX_LEVEL_NORMAL;
}

}  // namespace

PpxSwitchCondition ppx_switch(PpxReadingMode* mode, const char* text, size_t length) {
  if (length < 3) return PpxSwitchCondition::kKeep;
  std::string word(text, length - 1);  // without the white space
  const char letter = word[1];
  if (letter == 'D') take_braced(&word, mode->date_order);
  if (letter == 'N') take_braced(&word, mode->number_format);
  const std::string sign = word.substr(2);
  const char first = sign.empty() ? '\0' : sign[0];
  const char second = sign.size() > 1 ? sign[1] : '\0';
  const int family = family_index(letter);
  if (family >= 0) {
    mode->level[family] = level_of(sign);
    return family == PPX_S ? condition_of(mode->level[PPX_S]) : PpxSwitchCondition::kKeep;
  }
  switch (letter) {
    // "\P+" gives 1, "\P++" gives 2, "\P-" and "\P--" both give 0; a missing sign counts as "+".
    case 'P': mode->level_P = first == '*' || first == '-' ? 0 : second == '+' ? 2 : 1; break;
    case 'R': mode->level_R = first == '*' ? 1 : first == '-' ? 0 : second == '+' ? 2 : 1; break;
    case 'a': mode->style = 5; break;
    case 'c': mode->style = 2; break;
    case 'd': mode->style = 4; break;
    case 's': mode->style = 1; break;
    case 't': mode->style = 3; break;
    case 'u': reset_levels(mode); break;
    default: break;
  }
  return PpxSwitchCondition::kKeep;
}

PpxSwitchCondition ppx_spelling_switch(PpxReadingMode* mode, const char* text, size_t length) {
  const char third = length > 2 ? text[2] : '\0';
  const char fourth = length > 3 ? text[3] : '\0';
  int level = PPX_LEVEL_HIGH;
  if (third == '*') {
    // The fourth character is tested before the third, because "\S--" also has '-' in third place
    // and would otherwise end as level 1. With no sign at all the level stays 3.
    level = PPX_LEVEL_NORMAL;
  } else if (fourth == '-') {
    level = PPX_LEVEL_OFF;
  } else if (third == '-') {
    level = PPX_LEVEL_LOW;
  } else if (fourth == '+') {
    level = PPX_LEVEL_MAX;
  }
  mode->level[PPX_S] = level;
  return condition_of(level);
}

void ppx_emotion_switch(PpxReadingMode* mode, const char* text, size_t length) {
  // In "\emotion{7}" the digit is at index 9. A shorter match or another character there leaves
  // the emotion unchanged.
  if (length > 9 && text[9] >= '0' && text[9] <= '9') mode->emotion = text[9] - '0';
}
