// Stress and syllables of a converted word.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cariotta/convof/syc_fon.h"

namespace {

// The sonority class a two-character phoneme code gives a token that
// holds it (1 vowels, 2 the glides i and u, 3 liquids, 4 and 5 stops and
// fricatives); 6 for a pair that is no such code.
constexpr int kPairClasses = 6;
struct PairCode {
  const char* code;
  int klass;
};
constexpr PairCode kPairCodes[] = {
    {"aa", 1}, {"AA", 1}, {"a~", 1}, {"ee", 1}, {"EE", 1}, {"e~", 1}, {"II", 1}, {"i~", 1}, {"oo", 1},
    {"OO", 1}, {"o~", 1}, {"UU", 1}, {"u~", 1}, {"ii", 2}, {"uu", 2}, {"ll", 3}, {"l^", 3}, {"rr", 3},
    {"RR", 3}, {"r^", 3}, {"pp", 4}, {"tt", 4}, {"tS", 4}, {"bb", 4}, {"dd", 4}, {"dZ", 4}, {"ff", 4},
    {"vv", 4}, {"gg", 5}, {"kk", 5},
};

int pair_class(unsigned char first, unsigned char second) {
  for (const PairCode& p : kPairCodes) {
    if (static_cast<unsigned char>(p.code[0]) == first && static_cast<unsigned char>(p.code[1]) == second) {
      return p.klass;
    }
  }
  return kPairClasses;
}

// A token's class is that of the lowest-class code it holds anywhere.
int token_class(const char* token) {
  int klass = kPairClasses;
  for (const char* p = token; p[0] != '\0' && p[1] != '\0'; ++p) {
    klass = std::min(klass, pair_class(static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1])));
  }
  return klass;
}

bool is_vowel(const std::string& token) { return token_class(token.c_str()) <= 2; }

bool stressed(const std::string& token) { return token.find('\'') != std::string::npos; }

char* new_token(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The tokens of an array in order (holes skipped).
std::vector<std::string> token_list(const ptr_array& tokens) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < tokens.capacity; ++i) {
    if (const auto* t = static_cast<const char*>(tokens.slots[i])) out.emplace_back(t);
  }
  return out;
}

void fill(ptr_array* tokens, const std::vector<std::string>& list, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) ptr_array_push(tokens, new_token(list[k]));
}

}  // namespace

void mark_stress(std::string& token) {
  if (token.find("aa") != std::string::npos) {
    token = "'AA";
  } else if (token.find("ii") != std::string::npos) {
    token = "'II";
  } else if (token.find("uu") != std::string::npos) {
    token = "'UU";
  } else if (token.empty() || token[0] != '\'') {
    token.insert(0, 1, '\'');
  }
}

void default_stress(std::vector<std::string>& tokens, const std::vector<int>& vowels) {
  // The last three vowels from the end, a uu right after a~ not counted.
  std::vector<int> last;
  for (auto k = static_cast<int>(vowels.size()) - 1; k >= 0 && last.size() < 3; --k) {
    const int at = vowels[static_cast<size_t>(k)];
    const std::string& token = tokens[static_cast<size_t>(at)];
    if (stressed(token)) return;
    if (token == "uu" && at > 0 && tokens[static_cast<size_t>(at - 1)] == "a~") continue;
    last.push_back(at);
  }
  if (last.size() < 2) return;
  int target = last[1];
  if (last.size() == 3 && last[2] + 1 == last[1]) {
    const std::string& before = tokens[static_cast<size_t>(last[1])];
    const std::string& third = tokens[static_cast<size_t>(last[2])];
    if ((before == "ii" || before == "uu") &&
        (third == "aa" || third == "ee" || third == "oo" || third == "ii" || third == "uu")) {
      target = last[2];
    }
  }
  mark_stress(tokens[static_cast<size_t>(target)]);
}

void place_stress(ptr_array* tokens) {
  std::vector<std::string> list = token_list(*tokens);
  std::vector<int> vowels;
  int last_stressed = -1;
  for (size_t k = 0; k < list.size(); ++k) {
    if (!is_vowel(list[k])) continue;
    vowels.push_back(static_cast<int>(k));
    if (stressed(list[k])) last_stressed = static_cast<int>(k);
  }
  if (last_stressed >= 0) {
    mark_stress(list[static_cast<size_t>(last_stressed)]);
  } else {
    default_stress(list, vowels);
  }
  ptr_array_clear(tokens);
  fill(tokens, list, 0, list.size());
}

int sonority_class(const char* token) { return token_class(token); }

namespace {

// The syllable boundaries of a token list read backwards (each: a
// syllable ends after that token), at most BFON_MAX_BOUNDARIES.
class Boundaries {
 public:
  void add(int k) {
    if (m_list.size() < static_cast<size_t>(BFON_MAX_BOUNDARIES)) m_list.push_back(k);
  }
  void withdraw() {
    if (!m_list.empty()) m_list.pop_back();
  }
  bool empty() const { return m_list.empty(); }
  int last() const { return m_list.back(); }
  // The boundaries inside the word, in word order.
  std::vector<int> cuts(int tokens) const {
    std::vector<int> out;
    for (int k : m_list) {
      if (k >= 0 && k < tokens - 1) out.push_back(k);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  std::vector<int> m_list;
};

// What a token does in the syllabifier's state machine: the boundary it
// records and the state it leads to.
enum Mark { kNone, kHere, kBefore, kAfterIfNew, kHereIfStressLater };
struct Move {
  Mark mark;
  int next;
};

// The moves by state (1 to 5) and sonority class (1 to 6).
constexpr Move kMoves[5][6] = {
    {{kNone, 2}, {kNone, 5}, {kNone, 1}, {kNone, 1}, {kNone, 1}, {kNone, 1}},
    {{kHere, 2}, {kHereIfStressLater, 3}, {kNone, 4}, {kBefore, 1}, {kBefore, 1}, {kBefore, 1}},
    {{kAfterIfNew, 2}, {kAfterIfNew, 2}, {kNone, 4}, {kBefore, 1}, {kBefore, 1}, {kBefore, 1}},
    {{kHere, 2}, {kHere, 5}, {kHere, 1}, {kBefore, 1}, {kBefore, 1}, {kHere, 1}},
    {{kNone, 2}, {kNone, 3}, {kNone, 4}, {kBefore, 1}, {kBefore, 1}, {kBefore, 1}},
};

// The boundaries of a token list read backwards; s is the index of the
// stressed token (-1 for none).
Boundaries find_boundaries(const std::vector<std::string>& tokens, int s) {
  const int n = static_cast<int>(tokens.size());
  std::vector<int> cls(tokens.size());
  for (size_t k = 0; k < tokens.size(); ++k) cls[k] = sonority_class(tokens[k].c_str());
  const auto class_at = [&](int k) { return k >= 0 && k < n ? cls[static_cast<size_t>(k)] : 0; };
  Boundaries b;
  int state = 1;
  for (int c = n - 1; c >= 0; --c) {
    const int t = class_at(c);
    // A consonant before u and a vowel keeps them in its syllable.
    if (t == 5 && c + 1 < n && tokens[static_cast<size_t>(c + 1)] == "uu" && class_at(c + 2) == 1) b.withdraw();
    const Move move = kMoves[state - 1][t - 1];
    switch (move.mark) {
      case kHere: b.add(c); break;
      case kBefore: b.add(c - 1); break;
      case kAfterIfNew:
        if (!b.empty() && b.last() != c + 1) b.add(c + 1);
        break;
      case kHereIfStressLater:
        if (s >= c) b.add(c);
        break;
      case kNone: break;
    }
    state = move.next;
  }
  if (n > 0 && cls[0] == 4 && !b.empty() && b.last() == 0) b.withdraw();
  return b;
}

}  // namespace

void syllabify(bra_word* word) {
  const std::vector<std::string> tokens = token_list(word->phonemes);
  const int n = static_cast<int>(tokens.size());
  int s = -1;
  for (int k = 0; k < n; ++k) {
    if (stressed(tokens[static_cast<size_t>(k)])) s = k;
  }
  std::vector<int> cuts = find_boundaries(tokens, s).cuts(n);
  cuts.push_back(n - 1);
  size_t from = 0;
  int stressed_syllable = -1;
  for (size_t k = 0; k < cuts.size() && n > 0; ++k) {
    const auto to = static_cast<size_t>(cuts[k]) + 1;
    auto* syllable = static_cast<ptr_array*>(std::malloc(sizeof(ptr_array)));
    ptr_array_init(syllable);
    fill(syllable, tokens, from, to);
    ptr_array_push(&word->syllables, syllable);
    if (s >= static_cast<int>(from) && s < static_cast<int>(to)) stressed_syllable = static_cast<int>(k);
    from = to;
  }
  const int after = stressed_syllable < 0 ? BRA_STRESS_UNKNOWN
                                          : static_cast<int>(cuts.size()) - 1 - stressed_syllable;
  word->stress = after <= 2 ? after : BRA_STRESS_UNKNOWN;
}
