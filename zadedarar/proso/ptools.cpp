// The German phoneme inventory and its sets, built from label lists.
#include "zadedarar/proso/ptools.h"

#include <cstring>
#include <new>

#include "global/syc/sykimpl.h"

namespace {

// Builds lookup tables from plain label lists and answers membership questions about phoneme
// labels. A label's place in kInventory is its phoneme number, starting with 0 for "i.", so
// reordering the list renumbers the phonemes. The map from label to number must be filled before
// the sets, because each set is stored by number. The tests then go from label to number to a flag
// in one set.
const char kInventory[] =
    "i. I. e. E. ae y. Y. oe OE u. U. o. O. a. A. @. AI AU OY an on en M. N. R. L. AR p. b. m. t. d. n. k. g. ng "
    "f. v. s. z. sh jj ch j. X. h. r. l. pf ts Hi HI He HE HF Hy HY Hq HQ Hu HU Ho HO Ha HA ai au oy AN ON EN";

// The order must follow the PtoolsSet enum, which is used as the index, and each label must also
// stand in kInventory.
const char* const kSets[kPtoolsSets] = {
    // nucleus
    "a. A. e. E. @. ae i. I. o. O. u. U. y. Y. oe OE AI AU OY N. M. L. R. Ha HA He HE HF Hi HI Ho HO Hu HU Hy HY "
    "Hq HQ ai au oy AN ON EN an on en",
    // high
    "i. I. u. y. Y. oe OE Hi HI Hu Hy HY Hq HQ",
    // lax
    "A. E. @. I. O. U. Y. OE HA HE HI HO HU HY HQ",
    // h-vowel
    "Ha HA He HE HF Hi HI Ho HO Hu HU Hy HY Hq HQ ai au oy",
    // voiced
    "a. A. e. E. @. ae i. I. o. O. u. U. y. Y. oe OE AI AU OY N. M. L. R. ng Ha HA He HE HF Hi HI Ho HO Hu HU Hy "
    "HY Hq HQ ai au oy AN ON EN an on en b. d. g. j. l. m. n. r. v. AR z.",
    // plosive
    "b. d. g. p. t. k.",
    // diphthong
    "AI AU OY ai au oy",
};

int map_index(const char* label) {
  const auto first = static_cast<unsigned char>(label[0]);
  const auto second = first == 0 ? 0u : static_cast<unsigned char>(label[1]);
  // The index is first * 128 + second, so "a." gives 97 * 128 + 46 = 12462. Bytes of 128 and above
  // would run outside the map. The second byte of an empty label is not read.
  if (first >= 128 || second >= 128) return -1;
  return static_cast<int>(first * 128 + second);
}

// Calls take(label) for each label of text (runs of bytes above 32).
template <class Take>
void each_label(const char* text, Take&& take) {
  char label[3];
  for (const char* at = text; *at != '\0';) {
    while (*at != '\0' && static_cast<unsigned char>(*at) <= 32) ++at;
    if (*at == '\0') break;
    label[0] = *at;
    // Only the first two characters of a run are kept. The buffer is reused for the next label, so
    // take must not keep the pointer.
    label[1] = static_cast<unsigned char>(at[1]) > 32 ? at[1] : '\0';
    label[2] = '\0';
    while (static_cast<unsigned char>(*at) > 32) ++at;
    take(label);
  }
}

void load_inventory(PtoolsInventory* inv) {
  std::memset(inv->map, kPtoolsUnknown, sizeof inv->map);
  std::memset(inv->sets, 0, sizeof inv->sets);
  int next = 0;
  each_label(kInventory, [&](const char* label) {
    const int at = map_index(label);
    // The number stays below kPtoolsUnknown, since that value marks a free map entry. If a label
    // were listed twice, the later number would win.
    if (at >= 0 && next < kPtoolsUnknown) inv->map[at] = static_cast<uint8_t>(next);
    ++next;
  });
}

void load_set(SycProcess* engine, PtoolsInventory* inv, int set) {
  each_label(kSets[set], [&](const char* label) {
    int number = ptools_phoneme(inv, label);
    if (number < 0) {
      SycMsg(engine, SYC_LVL_FATALE, "***** initialization error: phoneme '%s' does not exist\n", label);
      // After the report, a substitute number keeps the write below inside the array: 0 for an
      // unknown label, the last slot for a number that is too high.
      number = 0;
    } else if (number >= kPtoolsMaxPhonemes) {
      SycMsg(engine, SYC_LVL_FATALE, "***** too many phonemes (%d) in inventory; augment MAXPHON\n", number);
      number = kPtoolsMaxPhonemes - 1;
    }
    inv->sets[set][number] = 1;
  });
}

void build(SycProcess* engine, PtoolsInventory* inv) {
  load_inventory(inv);
  for (int set = 0; set < kPtoolsSets; ++set) load_set(engine, inv, set);
}

}  // namespace

PtoolsInventory* ptools_new(SycProcess* engine) {
  auto* inv = new (std::nothrow) PtoolsInventory;
  if (inv == nullptr) {
    SycMsg(engine, SYC_LVL_FATALE, "*** global data for module 'ptools' could not be allocated\n");
    return nullptr;
  }
  // Plain new leaves the fields unset; this assignment and build fill them before the inventory is
  // handed out.
  inv->language = ptools_default_language();
  build(engine, inv);
  return inv;
}

void ptools_free(PtoolsInventory* inventory) { delete inventory; }

int ptools_phoneme(const PtoolsInventory* inventory, const char* label) {
  if (inventory == nullptr || label == nullptr) return -1;
  const int at = map_index(label);
  if (at < 0 || inventory->map[at] == kPtoolsUnknown) return -1;
  return inventory->map[at];
}

bool ptools_member(const PtoolsInventory* inventory, PtoolsSet set, const char* label) {
  const int number = ptools_phoneme(inventory, label);
  // A null inventory or label already gives -1, so the sets are not touched in that case.
  return number >= 0 && number < kPtoolsMaxPhonemes && inventory->sets[set][number] != 0;
}

int ptools_is_nucleus(const PtoolsInventory* inventory, const char* label) {
  // Counting unknown labels as nuclei means that an unexpected label starts a syllable search in
  // add_phoneme instead of being lost among the consonants.
  return ptools_phoneme(inventory, label) < 0 || ptools_member(inventory, kNucleus, label) ? 1 : 0;
}
int ptools_is_high(const PtoolsInventory* inventory, const char* label) {
  return ptools_member(inventory, kHigh, label) ? 1 : 0;
}
int ptools_is_lax(const PtoolsInventory* inventory, const char* label) {
  return ptools_member(inventory, kLax, label) ? 1 : 0;
}
int ptools_is_h_vowel(const PtoolsInventory* inventory, const char* label) {
  return ptools_member(inventory, kHVowel, label) ? 1 : 0;
}
int ptools_is_voiced(const PtoolsInventory* inventory, const char* label) {
  // An unknown label gives 0 here, and dpro_phoneme_payload then writes it with pitch 0.
  return ptools_member(inventory, kVoiced, label) ? 1 : 0;
}
int ptools_is_plosive(const PtoolsInventory* inventory, const char* label) {
  return ptools_member(inventory, kPlosive, label) ? 1 : 0;
}
int ptools_is_diphthong(const PtoolsInventory* inventory, const char* label) {
  return ptools_member(inventory, kDiphthong, label) ? 1 : 0;
}

// The inventory must not be null. An unchanged letter returns without a rebuild. "F" changes the
// letter alone and leaves the German tables in place, while going back to "D" builds them anew.
void ptools_set_language(SycProcess* engine, PtoolsInventory* inventory, char letter) {
  if (letter != 'D' && letter != 'F') {
    SycMsg(engine, SYC_LVL_FATALE, "\n\n***** ILLEGAL LANGUAGE SPECIFIED: %c\n\n\n", letter);
    letter = 'D';
  }
  if (letter == inventory->language) return;
  inventory->language = letter;
  SycMsg(engine, SYC_LVL_FONCTION, "\n\n===== LANGUAGE SET TO: %c =====\n\n\n", letter);
  if (letter == 'D') build(engine, inventory);
}

char ptools_language(const PtoolsInventory* inventory) { return inventory->language; }
char ptools_default_language() { return 'D'; }
const char* ptools_inventory_text() { return kInventory; }
