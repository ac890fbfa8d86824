// The lattice of the letter-to-sound matcher: every correspondence that a
// rule allows at each position of a word, the pruning of candidates whose
// contexts the candidates around them cannot meet, and the search of the
// path with the fewest default rules and the greatest total weight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "thamwick3/transcriber/xsc_rule_index.h"
#include "thamwick3/transcriber/xscrules.h"

// One candidate.
struct LatticeNode {
  const TransRule* rule;     // the rule that allowed it; null for a fallback
  const int16_t* left;       // the rule's contexts as the index keeps them; null for a fallback
  const int16_t* right;
  const LatticeNode* continuation;  // the candidate the search chose after it
  int64_t weight_total;      // its weight, then with those of its continuations
  int32_t default_count;     // default rules on the same road
  int32_t end;               // position just after its grapheme
  uint16_t correspondence;
  uint8_t pruned;
};

// The lattice's vectors between two words: a lattice takes them over when
// it is made and gives them back, emptied but with their capacity, when it
// goes, so that a context's words reuse one set of allocations.
struct LatticeStorage {
  std::vector<std::vector<LatticeNode>> positions;
  std::vector<uint64_t> live;
  std::vector<uint64_t> ends;
  std::vector<uint16_t> before;
  XscRuleScratch rules_here;
  std::vector<uint16_t> path;
  std::vector<uint16_t> constraints;
};

class PhonemeLattice {
 public:
  // The word begins and ends with a blank; the context's rules (bound, with
  // their index), and the static data their offsets refer to, must outlive
  // the lattice. The lattice works in the context's storage while it lives
  // (a second lattice on the same context meanwhile gets fresh storage).
  PhonemeLattice(SycProcess* engine, const XscRuleContext& context, const char* word);
  ~PhonemeLattice();
  PhonemeLattice(const PhonemeLattice&) = delete;
  PhonemeLattice& operator=(const PhonemeLattice&) = delete;

  // Builds the candidates of positions 1 to n - 1, reporting positions that
  // no rule covers (they get a fallback without phonemes). Once per
  // lattice, before any pruning.
  void build();
  // One pruning pass, backwards (right contexts) or forwards (left
  // contexts); true when it pruned a candidate.
  bool prune(bool backward);
  // Prunes until a pass removes nothing, starting backwards.
  void prune_all();
  // The best candidate at position 1 with its continuations, or null when
  // no road crosses the word.
  const LatticeNode* best_path();
  // The phoneme texts of a road, joined, at most limit bytes.
  std::string phonemes(const LatticeNode* first, size_t limit) const;

  // The context matchers: 0 for a match, else the miss depth (1 when the
  // first element fails, larger the further the context matched). The
  // right context against the word's letters is given as its letters
  // (XscRuleIndex::right_letters).
  int match_right_letters(const char* letters, int32_t q) const {
    int decided = 0;
    return match_right_letters(letters, q, &decided);
  }
  // The same, giving the letters that decided the result: the miss depth,
  // or all the letters with their ending NUL for a match.
  int match_right_letters(const char* letters, int32_t q, int* decided) const {
    const char* word = m_word + q;
    int offset = 0;
    for (; letters[offset] != '\0'; ++offset) {
      if (word[offset] != letters[offset]) {
        *decided = offset + 1;
        return offset + 1;
      }
    }
    *decided = offset + 1;
    return 0;
  }
  int match_left_lattice(const int16_t* context, int32_t p) const;
  int match_right_lattice(const int16_t* context, int32_t q) const;

  const std::vector<LatticeNode>& candidates(int32_t p) const { return m_positions[static_cast<size_t>(p)]; }
  int32_t length() const { return m_length; }

 private:
  const LatticeNode* search(int32_t p, size_t constraints);
  bool has_live(int32_t p, int16_t correspondence) const;
  // Appends a candidate at p and marks its correspondence live there and
  // ending where its grapheme would end.
  void add_node(int32_t p, const LatticeNode& node);
  // Marks again the correspondences of p's candidates that are not pruned.
  void refresh_live(int32_t p);
  // Whether the word spells the grapheme (length bytes) at p.
  bool spelt_at(const char* grapheme, int32_t length, int32_t p) const;
  // The correspondences of the candidates that end just before p (while
  // building: none is pruned yet).
  void ending_before(int32_t p);
  // What the matching remembers from the rules visited so far: the best
  // weight, the best correspondence, the best right and left miss depths.
  struct MatchMemory {
    int64_t weight = 0;
    int32_t correspondence = 0;
    int right = -1;
    int left = -1;
  };
  // Adds the candidates of position p, starting from and giving back what
  // the matching remembers.
  MatchMemory add_candidates(int32_t p, MatchMemory memory);

  const char* grapheme(int32_t correspondence) const { return m_index.grapheme(correspondence); }
  int32_t grapheme_length(int32_t correspondence) const {
    return m_rules.correspondences[correspondence].grapheme_length;
  }

  SycProcess* m_engine;
  LatticeStorage* m_home;  // the context's storage, given back at the end
  const XscRuleAddresses& m_rules;
  const XscRuleIndex& m_index;
  const uint8_t* m_base;
  const char* m_word;
  int32_t m_length;  // n: bytes of the word with its blanks
  // Positions 0 to n; the vector may hold more (emptied) positions, kept
  // for longer words.
  std::vector<std::vector<LatticeNode>> m_positions;
  // For each position, a bit per correspondence: set when a candidate of
  // that correspondence there is not pruned.
  size_t m_live_words;
  std::vector<uint64_t> m_live;
  // The same per position for the candidates whose correspondence's
  // grapheme ends just before it.
  std::vector<uint64_t> m_ends;
  std::vector<uint16_t> m_before;  // ending_before's result
  XscRuleScratch m_rules_here;     // the rules add_candidates visits for one entry
  std::vector<uint16_t> m_path;         // correspondences chosen, most recent last
  std::vector<uint16_t> m_constraints;  // pending right contexts, 0-terminated
  int64_t m_visits = 0;                 // candidates the search examined
};
