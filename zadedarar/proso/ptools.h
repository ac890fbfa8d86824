// The German phoneme inventory of the prosody coder: the 71 labels, a map
// from a two-character label to its phoneme number, and seven membership
// sets (nucleus, high, lax, h-vowel, voiced, plosive, diphthong).
#pragma once

#include <cstdint>

struct SycProcess;

inline constexpr int kPtoolsMaxPhonemes = 80;  // MAXPHON
inline constexpr int kPtoolsSets = 7;
inline constexpr uint8_t kPtoolsUnknown = 255;

enum PtoolsSet { kNucleus, kHigh, kLax, kHVowel, kVoiced, kPlosive, kDiphthong };

struct PtoolsInventory {
  char language;
  uint8_t map[128 * 128];
  uint8_t sets[kPtoolsSets][kPtoolsMaxPhonemes];
};
static_assert(sizeof(PtoolsInventory) == 16945, "the inventory keeps its size");

// The inventory (null, reported at level 5, when memory is short).
PtoolsInventory* ptools_new(SycProcess* engine);
void ptools_free(PtoolsInventory* inventory);

// The phoneme number of a label (its first two characters; a one-character
// label has NUL as its second), -1 when the inventory does not know it
// (also for bytes of 128 and above).
int ptools_phoneme(const PtoolsInventory* inventory, const char* label);
// Whether a known label is in a set; an unknown label is in none.
bool ptools_member(const PtoolsInventory* inventory, PtoolsSet set, const char* label);

// The membership tests as dpro uses them: an unknown label counts as a
// nucleus and as not voiced.
int ptools_is_nucleus(const PtoolsInventory* inventory, const char* label);
int ptools_is_high(const PtoolsInventory* inventory, const char* label);
int ptools_is_lax(const PtoolsInventory* inventory, const char* label);
int ptools_is_h_vowel(const PtoolsInventory* inventory, const char* label);
int ptools_is_voiced(const PtoolsInventory* inventory, const char* label);
int ptools_is_plosive(const PtoolsInventory* inventory, const char* label);
int ptools_is_diphthong(const PtoolsInventory* inventory, const char* label);

// The language letter: "D" (German, the default) or "F"; another letter is
// reported and "D" taken.
void ptools_set_language(SycProcess* engine, PtoolsInventory* inventory, char letter);
char ptools_language(const PtoolsInventory* inventory);
char ptools_default_language();

// The inventory's label list (71 labels separated by blanks).
const char* ptools_inventory_text();
