// The rule compiler's state, shared by the units that compile the sections,
// the rules, the prosody lists and the expression trees.
#pragma once

#include <string>
#include <vector>

#include "zezizo1/app/analyser.h"
#include "zezizo1/app/analyser_tokens.h"

// One element of a context or focus: a token (or, in unit-rule contexts,
// joined tokens) and the link of the variable name attached to it.
struct RuleElement {
  std::string text;
  int32_t var = 0;
};

class RuleCompiler {
 public:
  // Works on a copy of the dictionary's phone table, which the rule base
  // keeps as its own.
  RuleCompiler(SycProcess* engine, int segment, FILE* file, const DicophonPhones* dictionary, int32_t base);
  RuleCompiler(const RuleCompiler&) = delete;
  RuleCompiler& operator=(const RuleCompiler&) = delete;
  // Compiles the whole file; false after the first error (reported).
  bool run();

 private:
  // Tokens and errors.
  bool advance();
  const RuleToken& tok() const { return m_tokens.current(); }
  bool error(int number);
  bool section_keyword() const;
  // Stores the phone table with the external phones as the rule base's own.
  bool store_phones();

  // Records in the segment; a failure is reported with the source line.
  void* allocate(size_t size, int32_t* link, bool group_record, int line);
  template <typename T>
  T* make(int32_t* link, int line, bool group_record = false) {
    return static_cast<T*>(allocate(sizeof(T), link, group_record, line));
  }
  int32_t copy_text(const std::string& text, int line);
  template <typename T>
  T* at(int32_t link) {
    return static_cast<T*>(SycStaticDataAddr(m_engine, m_segment, link));
  }

  // Sections.
  bool externals();
  bool declare_external(const std::string& name);
  bool groups();
  bool group();
  int group_members(std::vector<int32_t>* members);
  bool add_member(const std::string& name, std::vector<int32_t>* to);
  int group_position(const std::string& name);
  bool rules(bool unit);

  // Rules.
  bool rule(bool unit);
  bool context(bool unit, int32_t* link);
  bool focus(bool unit, Rule* rule, int32_t rule_link);
  bool focus_variable(Rule* rule, RuleElement* element);
  bool phone_body(Rule* rule);
  bool unit_body(Rule* rule);
  bool append_object(Rule* rule, int32_t* tail, const std::string& text, RuleObject** object);

  // Prosody lists.
  bool prosody_list(int32_t* first);
  bool prosody_step(ProsodyStep* step, bool first);
  bool factor(ProsodyFactor* f);
  bool append_step(int32_t* first, int32_t* tail, ProsodyStep** step);

  // Expression trees.
  bool tree(const RuleElement* e, int n, int32_t* link);
  bool leaf(const RuleElement& e, bool strict, int32_t var, int32_t* link);

  SycProcess* m_engine;
  int m_segment;
  DicophonPhones m_table;   // the dictionary's phones, then the external ones
  DicophonPhones* m_phones;  // m_table
  int32_t m_base;
  RuleTokenizer m_tokens;
  int32_t m_pho_tail = 0;   // last phoneme rule
  int32_t m_unit_tail = 0;  // last unit rule
};
