// The readable form of the category analysis' tables: the analysis rules,
// the ambiguity classes with their disambiguation rules and result table,
// and the semantic fields.
//
//   [analysis]   LEFT... | SELF | RIGHT... => CATEGORY
//                condition sets of the words to the left (at most 4, the
//                farthest first), of the word itself and to the right (at
//                most 3, the nearest first)
//   [ambiguity]  class C            the rules of ambiguity class C follow
//                [@T:A:B] LEFT... | SELF | RIGHT... => CATEGORY ALTERNATIVE
//                      at most 5 words to the left, 4 to the right; SELF
//                      "-" for none; @T:A:B a semantic test of type T on
//                      fields A and B (none: the context alone decides)
//                default => CATEGORY ALTERNATIVE
//                      the class's last rule, tried when no other fired
//   [semfields]  field F            the records of semantic field F follow
//                a phonetic form in the notation, "*" first for a whole
//                word
// A condition set may be written A/N: its number in table set a, then in
// table set n. The builder lays each class's rules and each field's
// records out in the slots the module's built-in indexes give them (unused
// slots never fire or match) and refuses a class or field over its slots,
// a class that does not end in its default rule, numbers out of range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RdmAmbiguity {
 public:
  // Whether a section is one of these.
  static bool handles(const std::string& label);
  void section(const std::string& label) { m_section = label; }
  bool row(const std::string& line, int number, std::string* what);
  // The glofic blocks (analysis rules, result table, semantic fields) and
  // the rule file of table set 'a' or 'n'; false with what and line.
  bool finish(char set, std::vector<uint8_t>* analysis, std::vector<uint8_t>* results, std::vector<uint8_t>* fields,
              std::vector<uint8_t>* rules, std::string* what, int* line) const;

 private:
  struct Rule {
    std::vector<std::string> left, right;
    std::string self;
    int type = 255, a = 0, b = 0;
    int category = 0, alternative = 0;
    bool isDefault = false;
    int line = 0;
  };
  struct Class {
    int number;
    std::vector<Rule> rules;
  };
  struct Field {
    int number;
    std::vector<std::string> records;
    int line;
  };
  bool parse_rule(const std::vector<std::string>& tokens, bool ambiguity, Rule* rule, std::string* what) const;

  std::string m_section;
  std::vector<Rule> m_analysis;
  std::vector<Class> m_classes;
  std::vector<Field> m_fields;
};
