// Test support of the rule compiler and motors: an engine with static data
// in heap blocks, a small phone table, compilation of rule text, and a text
// dump of a compiled rule base.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "tests/bench/test_engine.h"
#include "zezizo1/app/analyser.h"
#include "zezizo1/app/motorpho.h"

namespace app_test {

// One phone of a test table: label, type (1 other, 2 consonant, 3 vowel),
// class (9: silence class) and weight.
struct PhoneSpec {
  const char* label;
  int type = PHONE_TYPE_VOWEL;
  int phone_class = 1;
  float weight = 10.0f;
};

// "_" (pause, class 9), "#" (pause), vowels a e i o u, consonants b c d x
// and a two-letter vowel "ou".
const std::initializer_list<PhoneSpec>& default_phones();

// A phone table of the given phones.
DicophonPhones make_phones(std::initializer_list<PhoneSpec> phones);

class RuleFixture {
 public:
  explicit RuleFixture(std::initializer_list<PhoneSpec> phones = default_phones());

  // Compiles rule text into a fresh rule base; the rule_compile result.
  int compile(const std::string& text);
  const RuleBase* base() const;
  // The motors' view of the compiled base.
  RuleEnv env();
  // The dictionary's phone table the rules are compiled on.
  DicophonPhones& phones() { return m_phones; }
  // The compiled base's own table (the dictionary's phones and the external
  // phones); the dictionary's before a compilation.
  const DicophonPhones& table() const;
  SycProcess* engine() { return m_engine.get(); }
  std::string messages() { return m_engine.messages(); }
  bool said(const std::string& piece) { return m_engine.said(piece); }
  // The compiled base as text (see rule_dump).
  std::string dump();
  // A label's index in table().
  int phone(const char* label) const;
  RuleSegment segment() const;

 private:
  mutable kvx::test::TestEngine m_engine;
  DicophonPhones m_phones{};
  int32_t m_base = 0;
};

// The groups, external phones and rules of a rule base, one per line:
//   group NAME: a e i
//   external: A1 B
//   P <left> focus <right> vars(1) := b([=0,=120,_] [=10,+10%,_]) + _
//   U focus := c +$2
// Trees print leaves as labels, groups as their names, variables as
// "label$name", unknown leaves as "?", and nodes as "(l + r)" / "(l || r)".
std::string rule_dump(const RuleSegment& seg, const RuleBase* base, const DicophonPhones* phones);

}  // namespace app_test
