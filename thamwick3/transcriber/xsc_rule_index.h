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

class XscRuleIndex {
 public:
  // The tables must have been bound (and checked when they came from an
  // image); base is their segment's base. Throws std::bad_alloc.
  XscRuleIndex(const uint8_t* base, const XscRuleAddresses& rules);

  const char* grapheme(int32_t correspondence) const { return m_graphemes[static_cast<size_t>(correspondence)]; }
  // The longest grapheme text.
  int32_t longest_grapheme() const { return m_longest_grapheme; }
  // The letters of a rule's right context, joined ("" for none).
  const char* right_letters(int32_t rule) const { return m_letters.data() + m_right_letters[static_cast<size_t>(rule)]; }

  // Replaces *rules by the rules of entry `entry` of grapheme table `table`
  // that may match when the byte `next` follows the grapheme and the
  // correspondences `before` (distinct, none 0) are the candidates that end
  // just before it, in rule order.
  void rules_at(int table, int32_t entry, unsigned char next, std::span<const uint16_t> before,
                std::vector<int32_t>* rules) const;

 private:
  // Rules by the first correspondence of their left context (key 0: no
  // left context, or one whose first grapheme is empty or starts with a
  // blank, which the word's start may meet: rules visited whatever comes
  // before).
  struct LeftGroup {
    uint16_t key;
    uint32_t begin;  // in m_order
    uint32_t end;
  };
  // Rules by the first letter of their right context (letter 0: no letter,
  // the rules that every other following byte gets); each rule that asks
  // for no letter is in every group of its entry.
  struct RightGroup {
    unsigned char letter;
    uint32_t begin;  // in m_left_groups, sorted by key, key 0 first
    uint32_t end;
  };
  // An entry's right groups in m_right_groups, sorted by letter, letter 0
  // first.
  struct EntryGroups {
    uint32_t begin;
    uint32_t end;
  };

  uint16_t left_key(const int16_t* left) const;
  void group_entry(const GraphemeEntry& entry, const std::vector<uint16_t>& keys);
  void group_by_left(const std::vector<int32_t>& rules, const std::vector<uint16_t>& keys);

  std::vector<const char*> m_graphemes;  // N_C + 1
  int32_t m_longest_grapheme = 0;
  std::string m_letters;                  // the right contexts' letters, each ended by a NUL
  std::vector<uint32_t> m_right_letters;  // offset in m_letters of each rule's letters
  uint32_t m_table_first[XSC_GRAPHEME_TABLES] = {};  // first entry of each table in m_entries
  std::vector<EntryGroups> m_entries;
  std::vector<RightGroup> m_right_groups;
  std::vector<LeftGroup> m_left_groups;
  std::vector<int32_t> m_order;  // rule numbers, group after group, each group in rule order
};
