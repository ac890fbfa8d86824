#include "global/lib_ucs/ucs_roman.h"

#include <cstring>

namespace {

// One step of the reading: a letter taken up to max_count times; a smaller
// letter just before it forms a subtractive pair when the value read so far
// (the value to its right) is at most max_right.
struct RomanStep {
  char letter;
  int32_t value;
  int max_count;
  char smaller[2];
  int32_t pair_value[2];
  int32_t max_right;
};

// From the right: I, V, X, L, C, D, M. A value of 0 to the right of IV or IX
// means no letter stands there.
constexpr RomanStep kSteps[] = {
    {'I', 1, 3, {'\0', '\0'}, {0, 0}, 0},      {'V', 5, 1, {'I', '\0'}, {4, 0}, 0},
    {'X', 10, 3, {'I', '\0'}, {9, 0}, 0},      {'L', 50, 1, {'V', 'X'}, {45, 40}, 4},
    {'C', 100, 3, {'X', '\0'}, {90, 0}, 9},    {'D', 500, 1, {'C', 'L'}, {400, 450}, 49},
    {'M', 1000, 3, {'C', '\0'}, {900, 0}, 99},
};

}  // namespace

int32_t ucs_roman_value(const char* text) {
  size_t pos = std::strlen(text);
  int32_t value = 0;
  for (const RomanStep& step : kSteps) {
    for (int count = 0; count < step.max_count && pos > 0 && text[pos - 1] == step.letter; ++count) {
      const char before = pos > 1 ? text[pos - 2] : '\0';
      int32_t taken = step.value;
      size_t letters = 1;
      for (int k = 0; k < 2; ++k) {
        if (step.smaller[k] != '\0' && before == step.smaller[k] && value <= step.max_right) {
          taken = step.pair_value[k];
          letters = 2;
        }
      }
      value += taken;
      pos -= letters;
    }
  }
  if (pos == 0) return value;
  return std::strchr("IVXLCDM", text[pos - 1]) ? 0 : value;
}
