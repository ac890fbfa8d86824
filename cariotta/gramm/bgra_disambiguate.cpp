// The two passes of context rules that narrow the categories of a phrase's
// words.
#include <cstring>

#include "cariotta/gramm/bgra.h"

namespace {

bool has(int32_t bits, int32_t mask) { return (bits & mask) != 0; }
bool starts_upper(const BgraWork& w) { return w.text[0] >= 'A' && w.text[0] <= 'Z'; }
bool is_se(const BgraWork& w) { return std::strcmp(w.text, "se") == 0; }

// The first pass on the word w and the word n after it.
void first_pass(BgraWork& w, BgraWork& n) {
  // Both references write into the phrase, so a narrowed b is the a of the next call. Rules run in
  // order, and those without a return let later ones refine the result.
  int32_t& a = w.bits;
  int32_t& b = n.bits;
  if (starts_upper(w) && a == 0) a = BGRA_CAPITAL;
  if (has(a, 8) && b == 0) {
    a = 8;
    return;
  }
  if (has(a, 2) && has(b, 8)) {
    a = 2, b = 8;
    return;
  }
  if (has(a, 2) && has(b, 64) && !has(b, 128)) {
    a = 2, b = 64;
    return;
  }
  if (has(a, 64) && !has(a, 128) && has(b, 2)) {
    a = 64, b = 2;
    return;
  }
  // "se" is exempt here and below, so it keeps its other categories beside conjunction.
  if (has(a, 128) && has(b, 2) && !is_se(w)) a = 128;
  if (has(a, 2) && bgra_is_determiner(n.text) && !has(b, 256) && !has(b, 1024)) {
    a = 2;
    return;
  }
  // 53 is noun, adjective, pronoun and numeral. After a determiner a noun-or-verb word (3) becomes
  // 1; the test before the mask keeps b from dropping to zero.
  if (bgra_is_determiner(w.text) && has(b, 53)) b &= 53;
  // 312 is article, pronoun, numeral and preposition; 131 is noun, verb and conjunction. If
  // neither fits, the 5 is left for the second pass.
  if (b == 5) {
    if (has(a, 312)) {
      b = 1;
    } else if (has(a, 131)) {
      b = 4;
    }
  }
  if (has(a, 8) && has(b, 53)) a = 8, b &= 53;
  if (has(a, 2) && has(b, 8)) {
    a = 2, b = 8;
    return;
  }
  if (has(a, 128) && !is_se(w)) {
    a = 128;
    return;
  }
  if (has(a, 1024) && has(b, 1)) {
    a = 1024, b = 1;
    return;
  }
  if (has(a, 64) && has(b, 4)) {
    a = 64, b = 4;
    return;
  }
  if (has(a, 16) && !has(a, 8) && has(b, 2)) {
    a = 16, b = 2;
    return;
  }
  // Before a word that can only be a verb, an article reading gives way: 280 (8 + 16 + 256)
  // becomes 256.
  if (has(a, 264) && b == 2) {
    a = 256;
    return;
  }
  if (a == 1040 && b == 2) {
    a = 16;
    return;
  }
  if (b == 17) b = bgra_is_determiner(w.text) ? 1 : 16;
}

// The second pass on the word q between p and n.
void second_pass(const BgraWork& p, BgraWork& q, const BgraWork& n) {
  // Only q changes. p has already been through this pass, except for the phrase's first word,
  // while n still has its first-pass bits.
  int32_t& bits = q.bits;
  if (std::strcmp(q.text, "\xEB") == 0) {
    bits = 2;
  } else if (bits == 1040) {
    bits = !has(p.bits, 2) && !has(n.bits, 2) ? 1024 : 16;
  } else if (bits == 3) {
    bits = has(p.bits, 17) && has(n.bits, 17) ? 2 : 1;
  } else if (bits == 144) {
    if (!has(p.bits, 2) && !has(n.bits, 2)) bits = 128;
  } else if (bits == 5) {
    bits = p.bits == 1 || n.bits == 1 ? 4 : 1;
  }
}

}  // namespace

void bgra_disambiguate(BgraWork* words, int count) {
  for (int i = 0; i + 1 < count; ++i) first_pass(words[i], words[i + 1]);
  // A lone word serves as both its neighbours, so 3 ends as verb (2), because its own noun bit
  // satisfies both tests.
  if (count == 1) {
    second_pass(words[0], words[0], words[0]);
    return;
  }
  // The first word is not revisited, and the last one stands in for its missing right neighbour.
  for (int i = 1; i < count; ++i) second_pass(words[i - 1], words[i], i + 1 < count ? words[i + 1] : words[i]);
}
