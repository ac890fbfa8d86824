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

// Calls visit(syllable) for each non-empty run of tokens between
// boundaries, in order.
template <typename Visit>
void for_each_syllable(const PhonemeTokens& tokens, Visit visit) {
  size_t first = 0;
  for (size_t i = 0; i <= tokens.size(); ++i) {
    if (i < tokens.size() && !phoneme_is_boundary(tokens[i].text)) continue;
    if (i > first) visit(Syllable{first, i});
    first = i + 1;
  }
}

// Heavy: a vowel of weight 3 or 4, or any symbol other than a vowel after a
// vowel.
bool phoneme_syllable_is_heavy(const PhonemeTokens& tokens, const Syllable& syllable) {
  bool after_vowel = false;
  for (size_t i = syllable.first; i < syllable.end; ++i) {
    const int weight = tokens[i].weight;
    if (weight >= 3 || (weight == 0 && after_vowel)) return true;
    if (weight != 0) after_vowel = true;
  }
  return false;
}

// Light: a vowel of weight 2 or more.
bool phoneme_syllable_is_light(const PhonemeTokens& tokens, const Syllable& syllable) {
  for (size_t i = syllable.first; i < syllable.end; ++i) {
    if (tokens[i].weight >= 2) return true;
  }
  return false;
}

// The weight letter of each syllable appended to weights.
void weights_of(const PhonemeTokens& tokens, std::string* weights) {
  for_each_syllable(tokens, [&](const Syllable& s) {
    weights->push_back(phoneme_syllable_is_heavy(tokens, s)   ? 'H'
                       : phoneme_syllable_is_light(tokens, s) ? 'L'
                                                              : '@');
  });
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

std::string phoneme_weight_pattern(const XscRuleContext*, const std::string& text) {
  PhonemeTokens tokens;
  phoneme_tokens(text, &tokens);
  std::string weights;
  weights_of(tokens, &weights);
  return weights;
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

bool phoneme_stress_tokens(const PhonemeTokens& tokens, const char* tag, bool trailing_blank,
                           std::string* out) {
  std::string weights;
  weights_of(tokens, &weights);
  if (weights.empty()) return false;
  std::string stresses(weights.size(), '.');
  if (const char* pattern = tagged_pattern(tag, weights); pattern != nullptr) {
    stresses = pattern;
  } else {
    stresses[default_stress(weights)] = '*';
  }

  const size_t start = out->size();
  size_t s = 0;          // the syllable of the token, or the next one at a boundary
  bool inside = false;   // the token is inside syllable s
  bool marked = false;   // syllable s has its stress mark
  for (const PhonemeToken& token : tokens) {
    if (phoneme_is_boundary(token.text)) {
      // A boundary ends the syllable it follows; repeated ones end none.
      if (inside) ++s;
      inside = false;
      marked = false;
    } else {
      inside = true;
    }
    if (phoneme_is_mark(token.text)) continue;
    out->append(token.text);
    out->push_back(' ');
    if (inside && !marked && stresses[s] != '.' && token.weight >= 2) {
      out->push_back(stresses[s]);
      out->push_back(' ');
      marked = true;
    }
  }
  if (!trailing_blank && out->size() > start) out->pop_back();
  return true;
}

std::string phoneme_stress(const XscRuleContext*, std::string text, const char* tag) {
  PhonemeTokens tokens;
  phoneme_tokens(text, &tokens);
  std::string result;
  if (!phoneme_stress_tokens(tokens, tag, phoneme_ends_with_blank(text), &result)) return text;
  return result;
}
