// g2p_rulec: the compiler of the grapheme-to-phoneme rule source.
//
// The source (UTF-8 text, its symbols written to the engine's code page:
// Windows-1252 letters become the Dutch DOS code page the engine reads)
// holds, one per line ('#' starts a comment, except as a whole token in a
// rule):
//
//   class NAME : SYMBOLS       a class of table A (letters)
//   pclass NAME : SYMBOLS      a class of table B (phonemes)
//   valueclass NAME : SYMBOLS  a class of table A whose value columns are
//                              the symbols' places in the list
//   map NAME : SYMBOLS         a row of the value-mapping table (column c:
//                              the symbol written for value column c)
//   var NAME CLASS|any         a variable bound to a class's symbols
//   set N                      the rules that follow belong to rule set N
//   type T                     the type of the rules that follow (5)
//   tiers IN OUT               a tier selection (type 99)
//   group T ... end            a group of type T (9 to 16)
//   FOCUS -> REPLACEMENT [/ LEFT _ RIGHT]
//
// and, for a rule base other than dg2p's (the defaults in brackets):
//
//   name SYMBOL                the rule base's C++ name (g2p_dutch_rules)
//   include PATH               a header the generated source includes
//   steps SYMBOL N ...         the step table (g2p_standard_steps) and the
//                              steps that are actions of its own, not
//                              rule sets (the engine's special steps)
//   shift SYMBOL               what moves the base's per-position data
//                              with the tiers (none)
//   ruletiers N                the rule tiers, 4 or 5 (4)
//   order N ...                the run order (27 57 58 37 59)
//
// SYMBOLS are blank-separated; a token of several characters stands for
// each of them, "a-z" for a range. In patterns a plain token is its
// characters as literals; "|" is the boundary (14); {C} and {!C} a class
// and its complement; {%C} a value class; $v binds or compares a
// variable, $!v differs from it; =c and !c test one symbol; "..." jumps to
// the region's end; "<peek>" steps over fillers; @N and @ switch the input
// tier; (? ... ) is optional, ( A || B ) alternatives, (*N ... ) up to N
// repetitions with backtracking, (+M,N ... ) M to N repetitions without;
// X{m,n} and X{n} repeat a single test. \xNN is a byte, \s a blank. Replacements
// are literals, $v, {%MAP} (the value-mapping row at the matched value
// column), @N / @ (output tier), <fill>, a leading <keep>, or
// <step:N> alone.
//
// Refused with the line's number: an unterminated group, an unknown class,
// variable or step, a rule that can need more than 20 choice points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lowmarsh/dg2p/g2p_rule_base.h"

struct CompiledRuleBase {
  std::vector<int16_t> first = std::vector<int16_t>(G2P_SET_COUNT, 0);
  std::vector<int16_t> last = std::vector<int16_t>(G2P_SET_COUNT, 0);
  std::vector<uint8_t> class_a;
  std::vector<uint8_t> class_b;
  std::vector<uint8_t> value_columns;
  std::vector<uint8_t> value_map;
  std::vector<G2pVariable> variables;
  std::vector<G2pRule> rules;
  std::vector<uint8_t> blob = std::vector<uint8_t>(1, 0);
  std::vector<int16_t> run_order;
  std::vector<std::string> class_a_names;
  std::vector<std::string> class_b_names;
  std::vector<std::string> map_names;
  std::vector<std::string> variable_names;
  std::vector<std::string> rule_text;  // each rule's source line
  std::string name = "g2p_dutch_rules";
  std::vector<std::string> includes;
  std::string steps = "g2p_standard_steps";
  std::string shift;
  int16_t tier_count = G2P_RULE_TIER_COUNT;

  // A view for the engine with its step table (valid while this object
  // lives).
  G2pRuleBase view(const G2pStepFn* steps, G2pShiftFn shift = nullptr) const;
};

// Compiles source; false with a message "line N: ..." in *error.
bool g2p_compile(const std::string& source, CompiledRuleBase* out, std::string* error,
                 const std::vector<int16_t>& run_order = {27, 57, 58, 37, 59});

// The C++ source that defines g2p_dutch_rules from a compiled base.
std::string g2p_emit_cpp(const CompiledRuleBase& base);

// The symbol a source character (UTF-8 decoded to a code point) stands
// for: ASCII as it is, the Latin-1 letters in the Dutch DOS code page;
// -1 when it has none.
int g2p_source_symbol(uint32_t code_point);
