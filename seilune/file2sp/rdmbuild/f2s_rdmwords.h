// The word tables of the glofic file in their readable form: the
// letter-to-sound rules, prefixes, roots, endings and the spelled names of
// the letters (texts already in code page 437, phonemes in the notation of
// the pre-processor: A, AN", ES" ...).
//
//   [rules]      group x N         the rules of x's group start at record N
//                letters phonemes consumed condition
//                                  letters: x then the letters after it
//                                  that the rule reads; phonemes "_" for
//                                  none; each group ends in a default rule
//                                  (x alone, condition 16)
//   [prefixes]   prefix phonemes condition
//   [roots]      root rewrite condition
//   [suffixes]   ending replacement category     ("_" for an empty text)
//   [letters]    x name
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr int F2S_RULE_SLOTS_AFTER_Z = 16;  // records the group of z may fill

class RdmWordTables {
 public:
  // Whether the block is one of these tables.
  static bool handles(int block);
  // The table set the bytes are for ('a' or 'n'): table set n places the
  // roots at the built-in index of their first letter, without accents.
  void set_table_set(char set) { m_set = set; }
  // One source row (its fields split at blanks); false with what.
  bool row(int block, int line, const std::vector<std::string>& fields, std::string* what);
  // The block's bytes; false with what and the line it is about.
  bool bytes(int block, std::vector<uint8_t>* out, std::string* what, int* line) const;

 private:
  struct Rule {
    std::string pattern;
    std::string phonemes;
    int consumed;
    int condition;
    int line;
  };
  struct Group {
    int line = 0;
    std::vector<Rule> rules;
  };
  bool rule_row(int line, const std::vector<std::string>& fields, std::string* what);
  bool rules_bytes(std::vector<uint8_t>* out, std::string* what, int* line) const;
  bool indexed_roots(std::vector<uint8_t>* out, std::string* what) const;

  std::map<int, Group> m_groups;  // by first record
  int m_group = -1;
  std::map<int, std::vector<uint8_t>> m_records;  // the other tables
  std::vector<uint8_t> m_letters;
  char m_set = 'a';
};

// The source rows of a word-table block of a glofic file; render writes a
// text of the block (code page 437) as source text.
std::string rdm_dump_words(int block, const uint8_t* bytes, size_t length, std::string (*render)(const std::string&));
