// pro2pro's rule pass over phoneme nodes: the rewrites the diphone
// matcher's phoneme motor makes of the same rules, and what differs (nodes
// that own a renamed copy of their payload, chains of added nodes, phone
// name lookups).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tessara/lib_rule/p2p_rgl.h"
#include "tests/zezizo1/app/rule_fixture.h"
#include "zezizo1/app/phone_table.h"

namespace {

using app_test::RuleFixture;

// One node per blank-separated label, each with a payload of first value
// 100 and two points of 10 ms; the pass runs as pro2pro runs it.
class Chunk {
 public:
  Chunk(RuleFixture& rules, const std::string& labels) : m_rules(rules) {
    std::istringstream in(labels);
    for (std::string label; in >> label;) {
      PhoBlock block = pho_copy(PhoView{});
      PhoView v = pho_view(block);
      const char two[3] = {label[0], label.size() > 1 ? label[1] : ' ', '\0'};
      v.set_label(two);
      v.set_first(100);
      v.set_count(2);
      v.set_position(0, 10);
      v.set_position(1, 10);
      auto node = std::make_unique<P2pNode>();
      node->payload = v;
      node->phone = static_cast<int16_t>(p2p_phone_lookup(label.c_str(), &rules.table()));
      m_payloads.push_back(std::move(block));
      m_nodes.push_back(std::move(node));
    }
  }

  // The external pass when the table has external phones, then the normal
  // pass; the last pass's result.
  int run() {
    m_env = m_rules.env();
    std::vector<P2pNode*> area;
    for (auto& n : m_nodes) area.push_back(n.get());
    int count = static_cast<int>(area.size());
    if (phone_table_has_external(&m_rules.table())) {
      const int last = p2p_rule_pass(m_env, &area, -count);
      if (last < 0) return last;
      count = last + 1;
    }
    return p2p_rule_pass(m_env, &area, count);
  }

  // The phones emitted, in order: every node and its chain, deleted nodes
  // left out; each as its payload's name.
  std::string labels() const {
    std::string s;
    for (const auto& head : m_nodes) {
      for (const P2pNode* n = head.get(); n != nullptr; n = n->next.get()) {
        if (n->phone < 0) continue;
        const char* name = n->payload.label();
        s += (s.empty() ? "" : " ") + std::string(name, name[1] == ' ' ? 1 : 2);
      }
    }
    return s;
  }
  const P2pNode& node(int i) const { return *m_nodes[static_cast<size_t>(i)]; }

 private:
  RuleFixture& m_rules;
  RuleEnv m_env;
  std::vector<PhoBlock> m_payloads;
  std::vector<std::unique_ptr<P2pNode>> m_nodes;
};

struct PassCase {
  const char* name;
  const char* rules;
  const char* input;
  const char* output;   // names emitted; null when the pass fails
  const char* message;  // a message the pass must give, or ""
};

std::vector<PassCase> pass_cases() {
  return {
      {"ReplaceEach", "PHONEMES a := b ;", "a a", "b b", ""},
      {"TwoIntoOne", "PHONEMES a + a := c ;", "a a", "c", ""},
      {"OneIntoTwo", "PHONEMES a := b + c ;", "a", "b c", ""},
      {"OneIntoThree", "PHONEMES a := a + e + i ;", "b a b", "b a e i b", ""},
      {"KeepAndAdd", "PHONEMES a := _ + c ;", "a e", "a c e", ""},
      {"KeepJustPastTheMatchFails", "PHONEMES a := c + _ ;", "a", nullptr, ""},
      {"LeftContext", "PHONEMES < x > a := b ;", "a x a", "a x b", ""},
      {"RightContext", "PHONEMES a < x > := b ;", "a e a x", "a e b x", ""},
      {"GroupFocus", "GROUPES V { a e }\nPHONEMES V := o ;", "a b e", "o b o", ""},
      {"AlternativeFocus", "PHONEMES a || e := o ;", "e a", "o o", ""},
      {"UnknownNameDeletes", "PHONEMES a := zz ;", "a e", "e", ""},
      {"EmptyBodyDeletes", "PHONEMES a + e := ;", "b a e b", "b b", ""},
      {"FirstMatchingRuleWins", "PHONEMES a := b ;\na := c ;", "a", "b", ""},
      {"VariablesCarryTheirPayload", "PHONEMES a $1 + e $2 := $2 + $1 ;", "a e", "e a", ""},
      {"ExternalConverted", "EXTERNE_PHONEMES A1\nPHONEMES A1 := a + e ;", "b A1", "b a e", ""},
      {"ExternalLeftIsPhoneZero", "EXTERNE_PHONEMES A1\nPHONEMES e := a ;", "A1 e", "_ a",
       "Le phoneme externe suivant 12 n'a pas ete transforme par des reglesen phoneme appartenant au dico "},
      // A name the table does not know has no phone: nothing is emitted of it.
      {"UnknownInputIsDropped", "", "b ?? b", "b b", ""},
      {"LastRuleDecidesOutOfClass", "EXTERNE_PHONEMES A1\nPHONEMES a := e ;\nTOUT := o ;", "a", "o", ""},
      // Names longer than two letters never match a phone.
      {"LongNameNeverMatches", "PHONEMES abc := b ;\na := e ;", "abc a", "e", ""},
  };
}

class P2pRulePass : public ::testing::TestWithParam<PassCase> {};

TEST_P(P2pRulePass, Rewrites) {
  const PassCase& c = GetParam();
  RuleFixture f;
  ASSERT_EQ(f.compile(c.rules), 0) << f.messages();
  Chunk chunk(f, c.input);
  const int last = chunk.run();
  if (c.output == nullptr) {
    EXPECT_EQ(last, -1);
  } else {
    EXPECT_EQ(chunk.labels(), c.output) << f.messages();
    EXPECT_GE(last, -1);
  }
  if (c.message[0] != 0) {
    EXPECT_TRUE(f.said(c.message)) << f.messages();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, P2pRulePass, ::testing::ValuesIn(pass_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(P2pRulePass, RewrittenNodesOwnARenamedCopyOfTheirProsody) {
  RuleFixture f;
  ASSERT_EQ(f.compile("PHONEMES a := a + e + i ;\nb := c ;"), 0) << f.messages();
  Chunk chunk(f, "a b d");
  ASSERT_EQ(chunk.run(), 4);
  // The phoneme a: itself and two nodes chained behind it, each with a copy
  // of its prosody and its own name.
  const P2pNode& a = chunk.node(0);
  ASSERT_TRUE(a.owns());
  ASSERT_NE(a.next, nullptr);
  ASSERT_NE(a.next->next, nullptr);
  EXPECT_EQ(a.next->next->next, nullptr);
  for (const P2pNode* n : {&a, static_cast<const P2pNode*>(a.next.get()), static_cast<const P2pNode*>(a.next->next.get())}) {
    EXPECT_TRUE(n->owns());
    EXPECT_EQ(n->payload.first(), 100);
    EXPECT_EQ(n->payload.points(), 2);
    EXPECT_EQ(n->payload.position(1), 10);
  }
  EXPECT_EQ(std::string(a.next->payload.label(), 2), "e ");
  EXPECT_EQ(a.next->phone, f.phone("e"));
  // A replaced phoneme is renamed; an untouched one keeps its payload.
  EXPECT_EQ(std::string(chunk.node(1).payload.label(), 2), "c ");
  EXPECT_FALSE(chunk.node(2).owns());
}

TEST(P2pRulePass, PhoneLookups) {
  RuleFixture f;
  ASSERT_EQ(f.compile("EXTERNE_PHONEMES A1"), 0);
  const DicophonPhones* t = &f.table();
  EXPECT_EQ(p2p_phone_lookup("a", t), f.phone("a"));
  EXPECT_EQ(p2p_phone_lookup("ou", t), f.phone("ou"));
  EXPECT_EQ(p2p_phone_lookup("A1", t), t->count);  // external names are found too
  EXPECT_EQ(p2p_phone_lookup("oux", t), -1);
  EXPECT_EQ(p2p_phone_lookup("", t), -1);
  EXPECT_EQ(p2p_phone_lookup_exact("a ", t), f.phone("a"));
  EXPECT_EQ(p2p_phone_lookup_exact("a\0", t), -1);
}

}  // namespace
