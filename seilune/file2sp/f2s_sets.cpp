// Character-set and condition-class tests of the French analysis.
#include "seilune/file2sp/f2s_context.h"

// Answers membership questions from two bit tables. A character set takes 32 bytes, one bit for
// each of 256 characters: character 67 in set 21 is bit 3 of byte 680. A condition set takes 64
// bytes, one bit for each category from 0 to 511. WordInClass, apart from its class 998, first
// needs the word's category in the set and then, for many of the numbers, a test of the word's
// flags or position.
bool InSet(const F2sContext* context, int c, int n) {
  const F2sTables& t = context->tables;
  if (c < 0 || c > 255 || n < 0 || n >= t.setCount || t.sets == nullptr) return false;
  return (t.sets[32 * n + c / 8] >> (c % 8)) & 1;
}

namespace {

bool in_condition_set(const F2sTables& t, int category, int c) {
  if (c < 0 || c >= t.condSetCount || t.condSets == nullptr || category < 0 || category > 511) return false;
  return (t.condSets[64 * static_cast<size_t>(c) + category / 8] >> (category % 8)) & 1;
}

}  // namespace

bool WordInClass(int c, int w, const F2sContext* context) {
  if (w >= context->wordCount) return false;
  // Class 998 looks at the word after w and not at the condition sets; w may be -1 here, the place
  // before the first word.
  if (c == 998) {
    if (w == -1) return true;
    if (w + 1 >= context->wordCount) return false;
    const PStr* lex = context->words[w + 1].lex.get();
    return lex != nullptr && lex[0] >= 2 && lex[1] == 'i' && InSet(context, lex[2], 23);
  }
  if (w < 0) return false;
  const F2sWord& word = context->words[w];
  const bool full = f2s_full_typography(context->task->engine) != 0;
  // With full typography only the low byte of the category counts: 300 is looked up as 44.
  const int category = full ? (word.category & 0xFF) : word.category;
  if (!in_condition_set(context->tables, category, c)) return false;
  const unsigned f = word.flags;
  const unsigned liaison = f & 7u;
  if (c == 0) return true;
  if (c >= 1 && c <= 20) return (f & 0x10) == 0;
  if (c >= 21 && c <= 33) return (f & 0x10) != 0;
  switch (c) {
    case 34: case 35: case 40: return (f & 0x08) != 0;
    case 36: case 38: case 41: case 42: case 44: return w == 0;
    case 37: return full ? w == 0 : (f & 0x10) == 0;
    case 39: return full ? w == 0 : (f & 0x80) == 0;
    case 43: case 45: case 163: case 276: return liaison == 0 || liaison == 3 || liaison == 5;
    case 46: return liaison == 1 || liaison == 2;
    case 47: return liaison == 1;
    case 48: return full ? (f & 0xE0) == 0 : (f & 0x10) == 0;
    case 49: return full ? (f & 0x40) != 0 : (f & 0xE0) == 0x40;
    case 50: return (f & 0x08) == 0;
    case 518: case 591: return full ? true : (f & 0x10) == 0;
    default: return c >= 51 && c < context->tables.condSetCount;
  }
}
