// Learns context rules for the letter-to-sound rule source from the roads
// the real matcher takes through training words: every step of a road whose
// phonemes differ from its share of the wanted ones proposes rules "the
// step's grapheme, in a window of the letters around it (the outer ones
// possibly as their class, C or V), reads its share";
// a proposal is scored by the steps it would put right minus those it would
// put wrong, and the best ones that do not overlap are taken, a batch at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "thamwick3/transcriber/generators/rulegen.h"
#include "tools/xsclearn/chunk_align.h"

namespace xsclearn {

// At most this many letters of context on either side, and on both.
inline constexpr size_t kMaxSide = 4;
inline constexpr size_t kMaxSpan = 5;
// At most this many of a window's letters written as their class (C, V).
inline constexpr size_t kMaxClassSigns = 1;

// One step of a training word's road, with the letters around it.
struct Site {
  std::string grapheme;
  std::string left;   // nearest letter first, up to kMaxSide; "#" ends it at the word's start
  std::string right;  // in reading order, up to kMaxSide; "#" ends it at the word's end
  std::string target;  // the step's share of the wanted phonemes, blank-separated
  bool right_now = false;  // the step already reads its share
};

// The letters around the letters [start, end) of a padded word (" word "):
// up to kMaxSide on each side, cut at the word's edge (kept as "#") and
// before a character that a context cannot name.
void site_context(const std::string& padded, int start, int end, Site* site);

// The sites of one word's road (" word ", its steps and their shares of the
// wanted phonemes): every step read by a rule, and every other place where
// a grapheme of the rule source (graphemes) is spelt. Where such a
// grapheme covers whole steps, its site reads them together; where it cuts
// into a step, a rule for it would change the road around it: its site
// wants what no rule reads (kNoReading), so that a proposal there can only
// put the steps it cuts wrong.
inline constexpr const char* kNoReading = "\x02";
void road_sites(const std::string& padded, const std::vector<Chunk>& road, const std::vector<Symbols>& shares,
                const std::unordered_set<std::string>& graphemes, std::vector<Site>* sites);

// A proposal: a source rule and how many steps it puts right and wrong.
struct Proposal {
  xscgen::SourceRule rule;
  long gain = 0;
  long loss = 0;
  long net() const { return gain - loss; }
};

// The rules learned so far, and which of them own a step: a step is owned
// by a learned rule of the same grapheme whose context it meets; the rule
// file lists the learned rules with the longest contexts first, so a new
// rule changes only the steps owned by none with a context as long as its.
class LearnedRules {
 public:
  void add(const xscgen::SourceRule& rule);
  void remove_last(size_t count);
  // The longest context span of the learned rules that the site meets (-1
  // for none).
  int owner_span(const Site& site) const;
  // The rules, longest contexts first (stable).
  std::vector<xscgen::SourceRule> ordered() const;
  size_t size() const { return m_rules.size(); }

 private:
  std::vector<xscgen::SourceRule> m_rules;
  std::unordered_set<uint64_t> m_keys;
};

// The key of a context window: grapheme (up to 4 letters), left (reading
// order) and right (up to kMaxSide signs each), 5 bits a sign.
uint64_t window_code(const std::string& grapheme, const std::string& left, const std::string& right);
inline int span_of(const xscgen::SourceRule& rule) { return static_cast<int>(rule.left.size() + rule.right.size()); }

// The proposals with a net of at least min_net over the sites, best first;
// a proposal reads a grapheme as phonemes that the rule source already pairs
// with it (known: grapheme and phonemes), or, with a net of at least
// new_reading_net (when above 0), in a way the lexicon asks for that no
// written rule has. The sites are counted on `threads` threads; the
// proposals do not depend on how many.
std::vector<Proposal> propose(const std::vector<Site>& sites, const LearnedRules& learned,
                              const std::set<std::pair<std::string, std::string>>& known, long min_net,
                              long new_reading_net = 0, unsigned threads = 1);

// The batch to add: the best proposals, at most `limit`, none of which
// overlaps (same grapheme, contexts that can both hold) a better one.
std::vector<Proposal> choose_batch(const std::vector<Proposal>& proposals, size_t limit);

}  // namespace xsclearn
