// Stress of a syllabified phoneme text: the pattern of the word's tag and
// syllable weights, else the default rule.
#include <cstring>
#include <vector>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/phoneme_text.h"

namespace {

// A syllable: its tokens [first, end) of the text.
struct Syllable {
  size_t first;
  size_t end;
};

std::vector<Syllable> cut_syllables(const std::vector<std::string>& tokens) {
  std::vector<Syllable> syllables;
  size_t first = 0;
  for (size_t i = 0; i <= tokens.size(); ++i) {
    if (i < tokens.size() && !phoneme_is_boundary(tokens[i])) continue;
    if (i > first) syllables.push_back({first, i});
    first = i + 1;
  }
  return syllables;
}

// Heavy: a vowel of weight 3 or 4, or any symbol other than a vowel after a
// vowel.
bool phoneme_syllable_is_heavy(const XscRuleContext* context, const std::vector<std::string>& tokens,
                               const Syllable& syllable) {
  bool after_vowel = false;
  for (size_t i = syllable.first; i < syllable.end; ++i) {
    const int weight = phoneme_vowel_weight(context, tokens[i]);
    if (weight >= 3 || (weight == 0 && after_vowel)) return true;
    if (weight != 0) after_vowel = true;
  }
  return false;
}

// Light: a vowel of weight 2 or more.
bool phoneme_syllable_is_light(const XscRuleContext* context, const std::vector<std::string>& tokens,
                               const Syllable& syllable) {
  for (size_t i = syllable.first; i < syllable.end; ++i) {
    if (phoneme_vowel_weight(context, tokens[i]) >= 2) return true;
  }
  return false;
}

std::string weights_of(const XscRuleContext* context, const std::vector<std::string>& tokens,
                       const std::vector<Syllable>& syllables) {
  std::string weights;
  for (const Syllable& s : syllables) {
    weights += phoneme_syllable_is_heavy(context, tokens, s) ? 'H'
               : phoneme_syllable_is_light(context, tokens, s) ? 'L'
                                                                 : '@';
  }
  return weights;
}

// The stress pattern of the tag's first row for these weights, or null.
const char* tagged_pattern(const char* tag, const std::string& weights) {
  if (tag == nullptr) return nullptr;
  const StressTagRange* index = stress_tag_index();
  const int place = stress_find_tag(tag, index, STRESS_TAG_COUNT);
  if (place < 0) return nullptr;
  const StressPattern* rows = stress_patterns();
  for (int r = index[place].first; r < index[place].end; ++r) {
    if (rows[r].syllables == static_cast<int>(weights.size()) && weights == rows[r].weights &&
        std::strlen(rows[r].stresses) == weights.size()) {
      return rows[r].stresses;
    }
  }
  return nullptr;
}

// The syllable of the main stress by the default rule.
size_t default_stress(const std::string& w) {
  const size_t n = w.size();
  if (n >= 2 && w[n - 2] == 'H') return n - 2;
  if (n >= 3 && w[n - 3] != '@') return n - 3;
  if (n >= 3) {
    for (size_t i = 0; i + 4 <= n; ++i) {
      if (w[i] == 'H') return i;
    }
  }
  for (size_t i = 0; i + 2 <= n; ++i) {
    if (w[i] != '@') return i;
  }
  return n - 1;
}

}  // namespace

std::string phoneme_weight_pattern(const XscRuleContext* context, const std::string& text) {
  const std::vector<std::string> tokens = phoneme_tokens(text);
  return weights_of(context, tokens, cut_syllables(tokens));
}

int stress_find_tag(const char* tag, const StressTagRange* index, int count) {
  int low = 0;
  int high = count;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    const int order = std::strcmp(index[mid].tag, tag);
    if (order == 0) return mid;
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return -1;
}

std::string phoneme_stress(const XscRuleContext* context, std::string text, const char* tag) {
  const std::vector<std::string> tokens = phoneme_tokens(text);
  const std::vector<Syllable> syllables = cut_syllables(tokens);
  if (syllables.empty()) return text;
  const std::string weights = weights_of(context, tokens, syllables);
  std::string stresses(weights.size(), '.');
  if (const char* pattern = tagged_pattern(tag, weights); pattern != nullptr) {
    stresses = pattern;
  } else {
    stresses[default_stress(weights)] = '*';
  }

  std::string result;
  size_t s = 0;  // the syllable of token i, or the next one at a boundary
  bool marked = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    while (s < syllables.size() && i >= syllables[s].end) {
      ++s;
      marked = false;
    }
    if (phoneme_is_mark(tokens[i])) continue;
    result += tokens[i];
    result += ' ';
    const bool inside = s < syllables.size() && i >= syllables[s].first;
    if (inside && !marked && stresses[s] != '.' && phoneme_vowel_weight(context, tokens[i]) >= 2) {
      result += stresses[s];
      result += ' ';
      marked = true;
    }
  }
  if (!phoneme_ends_with_blank(text) && !result.empty()) result.pop_back();
  return result;
}
