// The rule tables arranged for the letter-to-sound matcher, built once when
// the tables are bound: each correspondence's grapheme text, each rule's
// right context spelt out as the letters it asks for, and the rules of every
// grapheme entry grouped by what their contexts ask for first.
//
// A rule misses at once (a miss of depth 1, which the matcher never
// remembers) when its right context asks first for a letter other than the
// one after the grapheme, or when the first correspondence of its left
// context is not a candidate ending just before the grapheme. So the rules
// of an entry are grouped by the first letter of their right context, and
// each such group by the first correspondence of their left context: the
// matcher visits the groups that the word and its lattice can meet, and
// still checks every rule it visits in full.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "thamwick3/transcriber/xscrules.h"

// One rule of a run: what the matcher needs of it once its contexts met.
struct IndexedRule {
  int32_t rule;    // its number in the rule table
  int32_t weight;
  uint32_t right;  // offset in the index's right contexts of its right context
};

// The rules of a visited list that follow one another with the same
// contexts, as the matcher visits them: a visit reads one small record for
// the run, and the run's rules only when its contexts meet the lattice.
// Rules written for one context tend to follow one another, so a list
// holds far fewer runs than rules.
struct RuleRun {
  uint32_t letters;  // offset in the index's letters of its right context's letters
  uint32_t left;     // offset in the index's left contexts of its left context
  uint32_t first;    // offset in the index's rules of its first rule
  uint8_t count;     // its rules (1 to 255; a longer run goes on in the next record)
  // Compared with the run just before it in its list (0 and false for the
  // first): the leading letters the two right contexts share, their ending
  // NULs counted (at most 255), and whether their left contexts are equal.
  // The matcher carries a miss over instead of matching again.
  uint8_t shared_letters;
  bool same_left;
  bool no_context;  // neither context asks for anything
};
static_assert(sizeof(RuleRun) == 16, "a run's record stays small: four share a cache line");

// Where a merge stands in one of the lists it merges: the next run, and
// the rules of that run already taken.
struct RunCursor {
  const RuleRun* run;
  const RuleRun* end;
  uint32_t taken;
};

// rules_at's working storage, kept by its caller from call to call.
struct XscRuleScratch {
  std::vector<RunCursor> groups;
  std::vector<RuleRun> merged;
};

class XscRuleIndex {
 public:
  // The tables must have been bound (and checked when they came from an
  // image); base is their segment's base. Throws std::bad_alloc.
  XscRuleIndex(const uint8_t* base, const XscRuleAddresses& rules);

  const char* grapheme(int32_t correspondence) const { return m_graphemes[static_cast<size_t>(correspondence)]; }
  // The longest grapheme text.
  int32_t longest_grapheme() const { return m_longest_grapheme; }
  // A visited run's right context spelt out as its letters ("" for none),
  // its left context (nearest first, ended by 0) and its rules; a rule's
  // right context (ended by 0). The contexts are copies of the rule
  // table's, kept next to one another in visiting order.
  const char* letters(const RuleRun& run) const { return m_letters.data() + run.letters; }
  const int16_t* left(const RuleRun& run) const { return m_lefts.data() + run.left; }
  std::span<const IndexedRule> rules(const RuleRun& run) const { return {m_rules.data() + run.first, run.count}; }
  const int16_t* right(const IndexedRule& rule) const { return m_rights.data() + rule.right; }

  // The runs of the rules of entry `entry` of grapheme table `table` that
  // may match when the byte `next` follows the grapheme and the
  // correspondences `before` (distinct, none 0) are the candidates that end
  // just before it, in rule order. The span lies in the index or in the
  // scratch storage; it holds until the next call with that storage.
  std::span<const RuleRun> rules_at(int table, int32_t entry, unsigned char next, std::span<const uint16_t> before,
                                        XscRuleScratch* scratch) const;

 private:
  // Rules by the first correspondence of their left context (key 0: no
  // left context, or one whose first grapheme is empty or starts with a
  // blank, which the word's start may meet: rules visited whatever comes
  // before).
  struct LeftGroup {
    uint16_t key;
    uint32_t begin;  // in m_runs
    uint32_t end;
    // In m_paired_runs: the group's runs merged with those of its right
    // group's key 0 group, the merge most positions that take two groups
    // ask for (empty for key 0, where the right group has no key 0 and
    // where the pairs grew past their bound: those are merged when asked).
    uint32_t paired_begin = 0;
    uint32_t paired_end = 0;
  };
  // Rules by the first letter of their right context (letter 0: no letter,
  // the rules that every other following byte gets); each rule that asks
  // for no letter is in every group of its entry.
  struct RightGroup {
    unsigned char letter;
    uint32_t begin;  // in m_left_groups, sorted by key, key 0 first
    uint32_t end;
    // A bit for each key but 0 of its left groups, at the key modulo 64:
    // most candidates before a grapheme have no group, and a clear bit
    // says so without a search.
    uint64_t keys;
  };
  // An entry's right groups in m_right_groups, sorted by letter, letter 0
  // first.
  struct EntryGroups {
    uint32_t begin;
    uint32_t end;
  };
  // What the constructor reads of each rule before grouping it.
  struct RuleFacts {
    uint16_t key;       // its left group's key
    uint32_t letters;   // offset of its letters in RuleContexts::letters
    uint32_t left;      // offset of its left context in RuleContexts::contexts
    uint32_t right;     // offset of its right context in RuleContexts::contexts
    bool no_context;
  };
  struct RuleContexts {
    std::vector<RuleFacts> rules;
    std::string letters;
    std::vector<int16_t> contexts;
  };

  uint16_t left_key(const int16_t* left) const;
  void group_entry(const GraphemeEntry& entry, const RuleContexts& contexts, const TransRule* rules);
  void group_by_left(const std::vector<int32_t>& group, const RuleContexts& contexts, const TransRule* rules);
  static bool same_contexts(const RuleFacts& a, const RuleFacts& b, const RuleContexts& contexts);
  RunCursor cursor(const LeftGroup& g) const { return {m_runs.data() + g.begin, m_runs.data() + g.end, 0}; }
  // Sets run's shared_letters and same_left against the run before it.
  void compare_with_previous(const RuleRun& previous, RuleRun* run) const;
  std::span<const RuleRun> merge(XscRuleScratch* scratch) const;
  // Fills the groups' paired runs, once every group is built.
  void pair_with_key_0();

  std::vector<const char*> m_graphemes;  // N_C + 1
  int32_t m_longest_grapheme = 0;
  // The runs' right contexts' letters, each ended by a NUL, and their left
  // contexts, each ended by 0, in m_runs's order; the right contexts of
  // the runs' rules, each ended by 0, in m_rules's order.
  std::string m_letters;
  std::vector<int16_t> m_lefts;
  std::vector<int16_t> m_rights;
  uint32_t m_table_first[XSC_GRAPHEME_TABLES] = {};  // first entry of each table in m_entries
  std::vector<EntryGroups> m_entries;
  std::vector<RightGroup> m_right_groups;
  std::vector<LeftGroup> m_left_groups;
  std::vector<RuleRun> m_runs;       // group after group, each group in rule order
  std::vector<IndexedRule> m_rules;  // the runs' rules, run after run
  std::vector<RuleRun> m_paired_runs;  // LeftGroup's paired runs, group after group
};
