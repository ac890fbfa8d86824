// The compiled concatenation-rule base of one rule file.
//
// The compiler writes fixed-size records into a static-data segment; every
// link is a 32-bit offset from the segment base (0: none) and every string
// is a NUL-terminated copy in the same segment, so a rule base can be saved
// into a static-data file and mapped again. The motors only read it.
//
// Each rule base carries its own copy of the phone table it was compiled
// on, extended with the rule file's external phones: voices whose rule
// files are compiled on one unit dictionary keep their own external phones.
#pragma once

#include <cstdint>

// Node types of an expression tree.
enum : int32_t {
  RULE_NODE_ALTERNATIVE = 0,  // "||"
  RULE_NODE_SEQUENCE = 1,     // "+"
  RULE_NODE_PHONE = 2,
  RULE_NODE_GROUP = 3,
};

// Phone index of a leaf that names neither a phone nor a group: it matches
// no phone (unknown input labels look up to -1, so -1 is not used).
inline constexpr int32_t RULE_NO_PHONE = -2;

// Factor operators that leave a value unchanged.
inline constexpr int32_t RULE_OP_KEEP = '_';

struct RuleBase {
  int32_t groups;         // link to the group list (last defined first, "TOUT" last)
  int32_t pho_rules;      // link to the phoneme-rule list, in file order
  int32_t unit_rules;     // link to the unit-rule list, in file order
  int32_t pho_building;   // link to the phoneme rule being compiled
  int32_t unit_building;  // link to the unit rule being compiled
  int32_t phones;         // link to the base's own phone table (DicophonPhones): the
                          // dictionary's phones followed by the file's external phones
  int16_t language;       // language code of the voice
  int16_t phone_code;     // phone-code set the rules expect (0: standard)
};

struct RuleGroup {
  int32_t name;     // link to the name
  int32_t count;    // member count
  int32_t members;  // link to count i32 phone indices, ascending, no repeats
  int32_t next;
};

struct Rule {
  int32_t left;   // link to the left-context tree
  int32_t focus;  // link to the focus tree
  int32_t right;  // link to the right-context tree
  int32_t body;   // link to the first RuleObject
  int32_t vars;   // link to the first RuleVar
  int32_t next;
};

struct RuleNode {
  int32_t left;   // link to the left subtree
  int32_t right;  // link to the right subtree
  int32_t type;   // RULE_NODE_...
  int32_t index;  // phone index (phone leaf) or group position (group leaf)
  int32_t var;    // link to a variable name (focus leaves only)
};

struct RuleVar {
  int32_t name;   // link to the name (the characters after "$")
  int32_t value;  // always 0 in the compiled base
  int32_t next;
};

struct RuleObject {
  int32_t text;     // link to the text: a label, "_", "$name" or a unit text
  int32_t prosody;  // link to the first ProsodyStep (phoneme rules only)
  int32_t var;      // link to the variable name when the text is "$name"
  int32_t next;
};

struct ProsodyFactor {
  int32_t op;       // '=', '+', '-', '*', '/' or '_'
  float value;
  int32_t percent;  // 0 or 1
  int32_t var;      // link to a variable name
};

// Factors: 0 the position, 1 the first value, 2 the second value of a point.
struct ProsodyStep {
  ProsodyFactor factor[3];
  int32_t var;  // link to a variable name: the step copies that phone's prosody
  int32_t next;
};

static_assert(sizeof(RuleBase) == 28);
static_assert(sizeof(RuleGroup) == 16);
static_assert(sizeof(Rule) == 24);
static_assert(sizeof(RuleNode) == 20);
static_assert(sizeof(RuleVar) == 12);
static_assert(sizeof(RuleObject) == 16);
static_assert(sizeof(ProsodyStep) == 56);
static_assert(sizeof(ProsodyFactor) == 16);

// Read access to records of one segment.
class RuleSegment {
 public:
  explicit RuleSegment(const uint8_t* base = nullptr) : m_base(base) {}

  template <typename T>
  const T* at(int32_t link) const {
    return link > 0 ? reinterpret_cast<const T*>(m_base + link) : nullptr;
  }
  const char* text(int32_t link) const { return link > 0 ? reinterpret_cast<const char*>(m_base + link) : ""; }
  const uint8_t* base() const { return m_base; }

 private:
  const uint8_t* m_base;
};
