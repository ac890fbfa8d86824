// pro2pro's rule pass: the phoneme rules of a voice's concatenation-rule
// file run over pro2pro's phoneme nodes with the rule library's steps
// (rule_match, RuleInstance binding and prosody, pho_copy).
//
// What differs from the diphone matcher's pass: every rewritten node owns
// a copy of its payload with the element's prosody applied and the name of
// its phone written into it ("_" and "$x" elements included); the rule work
// area and the result list grow with the chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zezizo1/app/motorpho.h"
#include "zezizo1/app/pho_record.h"
#include "zezizo1/app/phone_table.h"

inline constexpr const char* P2P_SOURCE_RGL = "p2p_rgl";

// One phoneme as pro2pro's rules see it: the payload it carries (the item's
// own, or a block it owns once a rule rewrote it), the phoneme nodes a rule
// made of the same input phoneme after it, and the phone index of its name
// (-1: deleted, it emits nothing).
struct P2pNode {
  PhoView payload;
  PhoBlock owned;
  std::unique_ptr<P2pNode> next;
  int16_t phone = -1;

  bool owns() const { return owned != nullptr; }
  void own(PhoBlock block) {
    owned = std::move(block);
    payload = pho_view(owned);
  }
};

// The phone index of a name among the phone table's names (dictionary and
// external phones): padded with a blank when one letter long, -1 when
// longer than two letters or absent.
inline int p2p_phone_lookup(const char* name, const DicophonPhones* phones) {
  return phone_lookup_label(phones, name);
}
// The same for exactly two characters, without padding.
inline int p2p_phone_lookup_exact(const char* two, const DicophonPhones* phones) {
  return phone_lookup(phones, two);
}

// One pass of the voice's phoneme rules over the first |count| nodes of the
// work area (count < 0: the external-phoneme pass). The area is replaced by
// the pass's results (deleted nodes drop out, nodes a rule added follow
// their phoneme). Returns the number of results minus 1, or -1 on failure
// (memory, or an element "_" just past the matched phonemes).
int p2p_rule_pass(const RuleEnv& env, std::vector<P2pNode*>* area, int count);
