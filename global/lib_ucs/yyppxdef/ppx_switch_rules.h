// Actions of the shared switch rules (ppx_switch_rules.lf) of the
// pre-processing scanners: the reading mode changes (global/lib_ucs/
// ppx_switch.h), the switch word's place in the alignment is held by an
// empty "_GARBAGE_" cell that sends nothing, and a new input word begins.
#pragma once

#include "global/lib_ucs/ppx_switch.h"
#include "global/lib_ucs/syc_ppx/hlp_senders.h"

// The placeholder of a switch word.
inline void ppx_switch_placeholder(PpxContext* context) {
  hlp_send_punct("", "_GARBAGE_", context);
  context->align_new = 1;
}

// BEGIN of the start condition a switch asks for (inside a rule action;
// the scanner declares AFTER_NUMBER, SPELL_ALL and SPELL_WORDS).
#define PPX_SWITCH_BEGIN(next)                                           \
  do {                                                                   \
    switch (next) {                                                      \
      case PpxSwitchCondition::kInitial: BEGIN(INITIAL); break;         \
      case PpxSwitchCondition::kSpellWords: BEGIN(SPELL_WORDS); break;  \
      case PpxSwitchCondition::kSpellAll: BEGIN(SPELL_ALL); break;      \
      case PpxSwitchCondition::kKeep: break;                             \
    }                                                                    \
  } while (0)
