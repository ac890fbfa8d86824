// The phoneme motor: applies the phoneme rules of a rule base to the phones
// of a chunk, and the steps it is made of (matching a rule at a position,
// binding its variables, applying prosody steps), which other rule users
// run one by one on their own phone sequences.
#pragma once

#include <cstdint>
#include <vector>

#include "global/appl/dicophon.h"
#include "global/syc/sycmsg.h"
#include "zezizo1/app/phoneme_work.h"
#include "zezizo1/app/rule_records.h"

inline constexpr const char* RULE_SOURCE_MOTORPHO = "zezizo1/app/motorpho";

// What the motors read: the rule base in its segment and its phone table.
struct RuleEnv {
  SycProcess* engine = nullptr;  // messages
  SycTask* task = nullptr;       // source positions of messages (may be null)
  RuleSegment seg;
  const RuleBase* base = nullptr;
  const DicophonPhones* phones = nullptr;  // the base's phone table (see rule_base_phones)
  std::vector<const RuleGroup*> groups;  // the group list by position

  RuleEnv() = default;
  // dictionary: the voice's phone table, used when the base has none of its
  // own.
  RuleEnv(SycProcess* e, SycTask* t, RuleSegment s, const RuleBase* b, const DicophonPhones* dictionary);
};

// The phone table of a compiled rule base: the dictionary's phones followed
// by the rule file's external phones; the dictionary's table for a base
// without one.
inline const DicophonPhones* rule_base_phones(const RuleSegment& seg, const RuleBase* base,
                                              const DicophonPhones* dictionary) {
  const DicophonPhones* own = base != nullptr ? seg.at<DicophonPhones>(base->phones) : nullptr;
  return own != nullptr ? own : dictionary;
}

// A phone sequence to match: phone indices and, for binding, the phoneme
// record of each phone (records may be null when nothing is bound).
struct RuleInput {
  const int* phones = nullptr;
  const PhoView* records = nullptr;
  int count = 0;
};

// ---------------------------------------------------------------------------
// Matching.

// 1 when the phone is a member of the group at that position of the list.
bool rule_group_has(const RuleEnv& env, int position, int phone);
// Phones matched forward from position i by a tree (0: no match).
int rule_match_forward(const RuleEnv& env, int32_t node, const RuleInput& in, int i);
// Phones matched backward, ending at position i (0: no match).
int rule_match_backward(const RuleEnv& env, int32_t node, const RuleInput& in, int i);
// The match length of a rule at position i: its focus matched from i, its
// left context ending at i - 1 and its right context from i + 1. 0: none.
int rule_match(const RuleEnv& env, const Rule* rule, const RuleInput& in, int i);

// ---------------------------------------------------------------------------
// Prosody steps with their factors resolved.

struct ProsodyOp {
  int32_t op = RULE_OP_KEEP;
  float value = 0.0f;
  bool percent = false;
};
struct ResolvedStep {
  ProsodyOp factor[3];  // position, first value, second value
};

// One factor applied to a value (16-bit results; products in 32 bits).
// A division by 0 leaves the value and sets *by_zero.
int16_t prosody_factor_apply(const ProsodyOp& f, int16_t v, bool* by_zero);
// Applies the steps to a 48-byte record (see the rule files' prosody lists):
// step k reshapes point k; fewer later steps than points drop the points
// beyond; positions above 255 and first-value changes beyond a byte are
// reported and saturated.
void prosody_apply(const RuleEnv& env, PhoView record, const ResolvedStep* steps, int count);

// ---------------------------------------------------------------------------
// A rule applied at one position.

class RuleInstance {
 public:
  RuleInstance(const RuleEnv& env, const Rule* rule);

  // Binds the variables of the focus (forward from i) and of the contexts
  // to the records of the phones their leaves matched.
  void bind(const RuleInput& in, int i);
  // The record bound to a variable, null when none (reported).
  const PhoView* value(int32_t name_link) const;
  // Applies an object's prosody list to a record made for it.
  void apply_prosody(const RuleObject* object, PhoView record) const;

  const Rule* rule() const { return m_rule; }
  // Objects of the body, in order.
  const std::vector<const RuleObject*>& body() const { return m_body; }

 private:
  struct Binding {
    const char* name;
    const PhoView* record;
  };
  Binding* find(const char* name);
  void bind_tree(int32_t node, const RuleInput& in, int i, bool forward);
  void resolve(const ProsodyStep* step, int point, ResolvedStep* out) const;

  const RuleEnv& m_env;
  const Rule* m_rule;
  std::vector<Binding> m_vars;
  std::vector<const RuleObject*> m_body;
};

// ---------------------------------------------------------------------------
// The motor.

// Result of a failed motor pass (-1 is the last index of an empty result:
// every phone deleted).
inline constexpr int PHO_MOTOR_FAILED = -2;

// Rewrites the chunk's phones: count > 0 runs the dictionary pass over count
// phones, count < 0 the external pass over -count phones. The work array is
// replaced by the result; returns the index of its last phone, or
// PHO_MOTOR_FAILED (memory, or a body whose first extra object is "_").
int pho_motor(const RuleEnv& env, std::vector<ChunkPhone>* work, int count);
