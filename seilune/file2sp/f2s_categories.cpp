// The linguistic analysis of the words' categories (see f2s_categories.h).
//
// The phonetic strings the word rules look for are written in the module's
// phoneme code (f2s_phonetic.h): {B5} is the u of "lune", {B0} the optional
// schwa, {B1} the nasal of "un".
#include "seilune/file2sp/f2s_categories.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "base/byteio.h"
#include "seilune/file2sp/f2s_phonetic.h"

namespace {

// More sweeps of the analysis rules than this would mean rules that keep
// moving a word between open categories.
constexpr int kMaxSweeps = 2 * F2S_WORDS;

// In table set n this condition set decides which categories still count as open. It is also the
// condition of the last default pair in both tables, so the number has to change in all of those
// places together.
constexpr int kCondOpenN = 287;

bool full_typography(const F2sContext* context) { return f2s_full_typography(context->task->engine) != 0; }

// A word outside the sentence has flags 0, so a test such as (flags & 224) == 224 fails there and
// rules can look at word i + 1 without a bounds test of their own.
int flags_of(const F2sContext* context, int w) {
  return w >= 0 && w < context->wordCount ? context->words[w].flags : 0;
}

// Writes to a word outside the sentence are dropped, which lets a rule set word i + 1 or i + 5
// directly.
void set_category(F2sContext* context, int w, int category) {
  if (w >= 0 && w < context->wordCount) context->words[w].category = static_cast<uint16_t>(category);
}

bool one_of(int x, std::initializer_list<int> values) {
  for (int v : values) {
    if (x == v) return true;
  }
  return false;
}

// Both ends belong to the range: in_range(c, 18, 24) takes 18 and 24.
bool in_range(int x, int lo, int hi) { return lo <= x && x <= hi; }

// Null for a word outside the sentence or one without a phonetic string. The pointer is borrowed
// from the word, so do not keep it across an assignment to that word's lex.
const PStr* lex_of(const F2sContext* context, int w) {
  if (w < 0 || w >= context->wordCount) return nullptr;
  return context->words[w].lex.get();
}

// With full typography a word is open at category 0 or 110 to 208; otherwise condition set 287
// decides. The index is not checked, so w must be a word of the sentence. The 109 that the word
// rules write lies just below the range, so with full typography it closes the word to the sweep.
bool is_open(const F2sContext* context, int w) {
  const int c = context->words[w].category;
  if (full_typography(context)) return c == 0 || in_range(c, 110, 208);
  return f2s_in_condition_set(context, c, kCondOpenN);
}

void trace_words(SycProcess* process, F2sContext* context) {
  for (int w = 0; w < context->wordCount; ++w) {
    char lex[F2S_PSTR_SIZE];
    f2s_lex_text(context, w, lex);
    TracePrintf(process, context, "   %s - %d\n", lex, context->words[w].category);
  }
}

// Phonetic strings the word rules compare with.
constexpr char kMonsieur[] = "m\xAFsj\xAA";
constexpr char kHeure[] = "\xACr\xB0";
constexpr char kMinute[] = "min\xB5t\xB0";
// The literal is split because d is a hexadecimal digit and would otherwise be read as part of the
// escape before it.
constexpr char kSeconde[] = "s\xB0g\xB3" "d\xB0";

// Word w's phonetic string is the given one, a schwa said or optional
// alike and a final optional schwa left aside (the lexicon writes the mute
// e of monsieur and seconde in either way).
bool lex_is_loose(const F2sContext* context, int w, const char* bytes) {
  const PStr* lex = lex_of(context, w);
  if (lex == nullptr) return false;
  auto schwa = [](uint8_t c) { return c == F2S_PH_SCHWA || c == F2S_PH_MUTE; };
  int n = lex[0];
  int m = static_cast<int>(std::strlen(bytes));
  // At most one final optional schwa is dropped on each side before the lengths are compared, so a
  // word with it and a literal without it, or the reverse, can still be equal.
  if (n > 0 && lex[n] == F2S_PH_MUTE) --n;
  if (m > 0 && static_cast<uint8_t>(bytes[m - 1]) == F2S_PH_MUTE) --m;
  if (n != m) return false;
  for (int i = 0; i < n; ++i) {
    // The word's string carries its length in byte 0, so its phoneme i is at i + 1, while the
    // literal starts at 0.
    const uint8_t a = lex[i + 1];
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (a != b && !(schwa(a) && schwa(b))) return false;
  }
  return true;
}

// The nasal of "un" before a feminine noun (une heure, une minute, une
// seconde, une after a numeral): the u of "lune" and n plus a mute e.
bool un_before_feminine(const F2sContext* context, int i, int notNoun, int noun) {
  const PStr* lex = lex_of(context, i);
  // The word must end in the nasal. This also gives make_une its precondition, a string that
  // exists and is not empty.
  if (lex == nullptr || lex[0] == 0 || PStrLast(lex) != 0xB1) return false;
  // For category 87 the noun may be word i + 1 or i + 2, which leaves room for one word in
  // between, but word i + 1 must not be in the class notNoun.
  if (context->words[i].category == 87 && !WordInClass(notNoun, i + 1, context) &&
      (WordInClass(noun, i + 1, context) || WordInClass(noun, i + 2, context))) {
    return true;
  }
  // The three time units are recognised by sound alone, whatever the category of word i, so a
  // compound numeral ending in the nasal is taken too.
  return lex_is_loose(context, i + 1, kHeure) || lex_is_loose(context, i + 1, kMinute) ||
         lex_is_loose(context, i + 1, kSeconde);
}

// Replaces the final nasal by the vowel of "lune" and appends n and the optional schwa: a string
// of length 1 becomes one of length 3. The word must have a non-empty string, since lex[lex[0]]
// would otherwise overwrite the length byte.
void make_une(F2sContext* context, int i) {
  PStr lex[F2S_PSTR_SIZE];
  PStrCopy(lex, context->words[i].lex.get());
  lex[lex[0]] = F2S_PH_LUNE_U;
  // Both phonemes are added or neither. When two more do not fit in F2S_SENTENCE_MAX, just the
  // vowel is changed.
  if (lex[0] + 2 <= F2S_SENTENCE_MAX) {
    lex[++lex[0]] = 'n';
    lex[++lex[0]] = F2S_PH_MUTE;
  }
  context->words[i].lex = f2s_lex_new(lex);
  context->words[i].category = 31;
}

// "monsieur le président": le is then a determiner of its own (45).
bool monsieur_le_president(const F2sContext* context, int i) {
  // Word i is "monsieur", and it must start the sentence or follow a word outside class 189. The
  // caller then changes word i + 1, the "le". The title is accepted with and without its accent.
  return (i == 0 || !WordInClass(189, i - 1, context)) && lex_is_loose(context, i, kMonsieur) &&
         f2s_text_is(context, i + 1, "le") &&
         (f2s_text_is(context, i + 2, "president") || f2s_text_is(context, i + 2, "pr\x82sident"));
}

// The first class is tested on word i, the second on word i + 1 and so on, and the first failure
// ends the test.
bool classes_in_a_row(const F2sContext* context, int i, std::initializer_list<int> classes) {
  int w = i;
  for (int c : classes) {
    if (!WordInClass(c, w++, context)) return false;
  }
  return true;
}

// One pass from left to right for table set a. The rules write to word i and to words after it, so
// a later step of the pass sees what an earlier one wrote, and the order of the rules matters.
void word_rules_a(F2sContext* context) {
  for (int i = 0; i < context->wordCount; ++i) {
    const int f = flags_of(context, i);
    const int c = context->words[i].category;
    // Of the two bits in 192, 64 must be set and 128 clear. The first word of the sentence is held
    // to the short list 0, 9 and 12 instead of set 31.
    if ((f & 192) == 64) {
      if (i == 0 ? one_of(c, {0, 9, 12}) : InSet(context, c, 31)) set_category(context, i, 109);
    }
    // The category is read again here because the rule above may just have written 109. As the
    // next word then starts its own step with 109, the category spreads along a run of class 263
    // words that have all three bits of 224 set.
    if (context->words[i].category == 109 && i + 1 < context->wordCount && (flags_of(context, i + 1) & 224) == 224 &&
        WordInClass(263, i + 1, context)) {
      set_category(context, i + 1, 109);
    }
    if (f2s_text_is(context, i, "en") && (f & 0x10) == 0 && f2s_text_is(context, i + 1, "maintenant")) {
      set_category(context, i + 1, 108);
    }
    if (monsieur_le_president(context, i)) set_category(context, i + 1, 45);
    if (un_before_feminine(context, i, 475, 552)) make_une(context, i);
    if (classes_in_a_row(context, i, {272, 102, 222, 102, 444})) set_category(context, i, 24);
    // Words i to i + 4 must match the five classes; word i + 5, still 162, becomes 104 if word i +
    // 6 is in class 519. At i = 0, words 0 to 4 and 6 are the context and word 5 is rewritten.
    if (classes_in_a_row(context, i, {107, 189, 129, 518, 129}) && f2s_category_of(context, i + 5) == 162 &&
        WordInClass(519, i + 6, context)) {
      set_category(context, i + 5, 104);
    }
  }
}

// Tests the word's category against the set and is false outside the sentence, so rules near the
// end need no length test.
bool cat_in(const F2sContext* context, int w, int c) {
  return w >= 0 && w < context->wordCount && f2s_in_condition_set(context, context->words[w].category, c);
}

// Category 106 then word i+1 of the given test then one of class 492: a
// proper noun.
bool after_106(const F2sContext* context, int i) {
  // Word i + 1 is not examined here, so each caller adds its own test for it. With fewer than two
  // words after i the result is false.
  return f2s_category_of(context, i) == 106 && cat_in(context, i + 2, 492);
}

// The counterpart of word_rules_a for table set n. Masked flag bits are looked up in condition
// sets too, as if they were categories: f & 192 gives 0, 64, 128 or 192, and that number is the
// bit tested in set 578.
void word_rules_n(F2sContext* context) {
  static constexpr char kSans[] = "s\xB4s";
  for (int i = 0; i < context->wordCount; ++i) {
    F2sWord& word = context->words[i];
    const int f = word.flags;
    if (f2s_in_condition_set(context, f & 192, 578) &&
        f2s_in_condition_set(context, word.category, i == 0 ? 549 : 550)) {
      word.category = 109;
    }
    if (cat_in(context, i, 551) && f2s_in_condition_set(context, flags_of(context, i + 1) & 224, 52) &&
        cat_in(context, i + 1, 263)) {
      set_category(context, i + 1, 109);
    }
    if (after_106(context, i) && cat_in(context, i + 1, 380)) set_category(context, i + 1, 109);
    if (f2s_text_is(context, i, "en") && (f & 0x10) == 0 && f2s_text_is(context, i + 1, "maintenant")) {
      set_category(context, i + 1, 108);
    }
    // The addition sets bit 8 because the test has shown it clear; with the bit already set, 8 + 8
    // would carry into bit 16.
    if (f2s_text_is(context, i, "lez") && (word.flags & 0x08) == 0) word.flags += 8;
    if (monsieur_le_president(context, i)) set_category(context, i + 1, 45);
    if (un_before_feminine(context, i, 436, 798)) make_une(context, i);
    if (after_106(context, i) && f2s_category_of(context, i + 1) == 108) set_category(context, i + 1, 109);
    if (after_106(context, i) && f2s_text_is(context, i + 1, "sa")) set_category(context, i + 1, 109);
    // As a name between a 106 word and a class 492 word, "sans" gets a phonetic string that ends
    // in s as well as category 109.
    if (after_106(context, i) && f2s_text_is(context, i + 1, "sans")) {
      f2s_set_lex(context, i + 1, kSans);
      set_category(context, i + 1, 109);
    }
    if (cat_in(context, i, 39) && f2s_in_condition_set(context, flags_of(context, i + 1) & 224, 578) &&
        f2s_text_is(context, i + 1, "sans") && cat_in(context, i + 2, 492)) {
      f2s_set_lex(context, i + 1, kSans);
      set_category(context, i + 1, 109);
    }
    // Applies at the start of the sentence, where words 0 to 2 set the context and word 3 loses
    // the last of its three phonemes. The e is written as an escape because a plain e would be
    // read as part of the hexadecimal number before it.
    if (i == 0 && cat_in(context, 0, 653) && cat_in(context, 1, 343) && cat_in(context, 2, 638) &&
        f2s_lex_is(context, 3, "t\xB5\x65")) {
      f2s_set_lex(context, 3, "t\xB5");
    }
    if (cat_in(context, i, 222) && f2s_text_is(context, i + 1, "franco") && (flags_of(context, i + 1) & 0x08) == 0) {
      set_category(context, i + 1, 109);
    }
    // The flags of word i + 2 must be exactly 1, so any further bit set there blocks the rule.
    if (cat_in(context, i, 263) && f2s_text_is(context, i + 1, "francs") && WordInClass(614, i + 2, context) &&
        flags_of(context, i + 2) == 1) {
      set_category(context, i + 1, 10);
    }
    if (classes_in_a_row(context, i, {107, 189, 129, 756, 129}) && f2s_category_of(context, i + 5) == 162 &&
        WordInClass(677, i + 6, context)) {
      set_category(context, i + 5, 104);
    }
  }
}

// Phase 2: the analysis rules swept over the open words while a sweep
// settles some and leaves others.
void sweep_analysis_rules(SycProcess* process, F2sContext* context) {
  // A sweep goes on to another one when it settled some words and left others, because a new
  // category can complete the context of a word that failed before. With three open words, two
  // matches and one failure lead to a second sweep; if the last word fails again, matched is 0 and
  // it is left to the default pairs.
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    int matched = 0;
    int unmatched = 0;
    for (int w = 0; w < context->wordCount; ++w) {
      if (!is_open(context, w)) continue;
      if (ApplyAnalysisRules(process, w, context)) {
        ++matched;
      } else {
        ++unmatched;
      }
    }
    if (matched == 0 || unmatched == 0) return;
  }
}

// A word in the class condition gets category; default_classes applies the pairs in table order.
struct DefaultPair {
  int condition;
  int category;
};

// The order is part of the rules, since a later pair tests what an earlier one wrote.
// f2s_tested_condition_sets reads the conditions from this table, so a new pair is reported there
// without a second edit.
constexpr DefaultPair kDefaultsA[] = {{513, 46}, {514, 42}, {515, 84}, {516, 82}, {323, 27}, {371, 36},
                                      {535, 18}, {369, 19}, {477, 104}, {536, 21}, {379, 22}, {321, 20},
                                      {537, 23}, {126, 24}, {47, 10},   {359, 5},   {287, 12}};
constexpr DefaultPair kDefaultsN[] = {{672, 46}, {590, 42}, {674, 84}, {675, 82}, {19, 30},  {327, 27}, {10, 39},
                                      {371, 36}, {769, 18}, {369, 19}, {477, 104}, {770, 21}, {379, 22}, {321, 20},
                                      {771, 23}, {126, 24}, {47, 10},  {359, 5},   {287, 12}};

// Phase 4: every word still open goes through the default pairs in order;
// a pair whose condition holds overwrites the category, and the pairs after
// it test the category it wrote. So the last pair (the open words' set,
// noun) only takes a word no pair before it settled: table set n's open
// set holds every open class.
void default_classes(F2sContext* context, const DefaultPair* pairs, size_t count) {
  for (int w = 0; w < context->wordCount; ++w) {
    // Openness is tested once, before the pairs. A word that an early pair closes still goes
    // through the rest of them.
    if (!is_open(context, w)) continue;
    for (size_t p = 0; p < count; ++p) {
      if (WordInClass(pairs[p].condition, w, context)) set_category(context, w, pairs[p].category);
    }
  }
}

// Accepts 1 or 2 in the low three bits and ignores the others: flags 9 gives 9 & 7 = 1 and passes,
// so adding bit 8 to a word does not change the answer.
bool f_ok(int f) { return (f & 7) == 1 || (f & 7) == 2; }

// "moins un": the un of a number after moins is a numeral of its own.
void moins_un(F2sContext* context, int i) {
  // The phonetic string must begin with the mark ' before the nasal; the rewritten string drops
  // the mark, and category 87 becomes 38.
  if (f2s_text_is(context, i, "moins") && f2s_lex_is(context, i + 1, "'\xB1") &&
      f2s_category_of(context, i + 1) == 87) {
    f2s_set_lex(context, i + 1, "\xB1");
    set_category(context, i + 1, 38);
  }
}

// "plus de" before a noun: plus is an adverb whose s is silent.
void plus_de(F2sContext* context, int i, bool nextIsNoun) {
  // Each table set has its own test for word i + 2, so the caller passes the result in nextIsNoun.
  if (f2s_text_is(context, i, "plus") && f2s_text_is(context, i + 1, "de") && nextIsNoun) {
    set_category(context, i, 68);
    f2s_set_lex(context, i, "pl\xB5");
  }
}

// Settles pairs and triples of neighbours from left to right for table set a. Each rule sees what
// the rules above it wrote, and word i + 1 enters the next step with its new category, so moving a
// rule changes results.
void neighbour_rules_a(F2sContext* context) {
  const int n = context->wordCount;
  for (int i = 0; i < n; ++i) {
    F2sWord& w0 = context->words[i];
    if (i + 1 < n) {
      F2sWord& w1 = context->words[i + 1];
      // These read the category at each call, because the rules below rewrite both words. The flag
      // tests above can be taken once, since the changes to flags here do not touch the low three
      // bits.
      auto c0 = [&] { return static_cast<int>(w0.category); };
      auto c1 = [&] { return static_cast<int>(w1.category); };
      const bool f0ok = f_ok(w0.flags);
      const bool f1ok = f_ok(w1.flags);
      if (InSet(context, c0(), 32) && c1() == 91) w1.category = 12;
      if ((f2s_text_is(context, i, "lez") || f2s_text_is(context, i, "l\x8As")) && (w0.flags & 0x08) == 0) {
        w0.flags += 8;
      }
      // 204 and 193 serve as working categories in these four rules. A 193 keeps its value until
      // its own step ends, so the run continues: the word after it can become 204 or 193 in turn.
      // The end of each step then makes them 12 and 24.
      if (InSet(context, c0(), 33) && one_of(c1(), {9, 12}) && f1ok) w1.category = 204;
      if (InSet(context, c0(), 33) && one_of(c1(), {19, 20, 22, 24}) && f1ok) w1.category = 193;
      if (c0() == 193 && one_of(c1(), {9, 12}) && f1ok) w1.category = 204;
      if (c0() == 193 && one_of(c1(), {19, 20, 22, 24}) && f1ok) w1.category = 193;
      // This can feed a rule further down. Take a 20 outside set 33 before a 12, both with good
      // flags: the 12 becomes 10 here, and the rule for 20 and 22 then sees that 10 and turns the
      // 20 into 21.
      if (in_range(c0(), 18, 24) && f0ok && one_of(c1(), {9, 12}) && f1ok) w1.category = 10;
      if (one_of(c0(), {9, 12}) && f0ok && in_range(c1(), 18, 24) && f1ok) w0.category = 10;
      if (InSet(context, c0(), 34) && one_of(c1(), {9, 12})) w1.category = 10;
      if (one_of(c0(), {9, 12}) && f0ok && one_of(c1(), {10, 18, 21, 23})) w0.category = 10;
      if (one_of(c0(), {20, 22}) && one_of(c1(), {10, 11, 21, 23, 237})) w0.category = 21;
      if (InSet(context, c0(), 35) && one_of(c1(), {20, 22})) w1.category = 21;
      if (c0() == 19 && one_of(c1(), {10, 11, 18, 236})) w0.category = 18;
      if (InSet(context, c0(), 36) && c1() == 19) w1.category = 18;
      // A 22 before 10, 11, 21, 23 or 237 has already become 21 above, so here 22 is left with 18,
      // 236 and 252, while 24 is taken before the whole list.
      if (one_of(c0(), {22, 24}) && f0ok && one_of(c1(), {10, 11, 18, 21, 23, 236, 237, 252})) w0.category = 23;
      if (InSet(context, c0(), 37) && c1() == 24) w1.category = 23;
      if (c0() == 106 && (w1.flags & 224) == 224 && in_range(c1(), 0, 208)) w1.category = 109;
      if ((f2s_text_is(context, i, "sommes") || f2s_text_is(context, i, "\x88tes")) && c0() == 17 &&
          (in_range(c1(), 18, 24) || one_of(c1(), {103, 104}))) {
        w0.flags += 8;
      }
    }
    if (i + 2 < n) {
      F2sWord& w1 = context->words[i + 1];
      F2sWord& w2 = context->words[i + 2];
      // Read after the two-word rules, which may have changed word i. The three set 38 rules that
      // use it write word i + 2, so the copy stays right for them.
      const int c0 = w0.category;
      if (InSet(context, c0, 38) && one_of(w2.category, {20, 22})) w2.category = 21;
      if (InSet(context, c0, 38) && one_of(w2.category, {9, 12})) w2.category = 10;
      if (InSet(context, c0, 38) && w2.category == 19) w2.category = 18;
      // Of three such words in a row the middle one becomes 10, provided the first two have good
      // flags; the flags of the third are not tested.
      if (in_range(w0.category, 18, 24) && in_range(w1.category, 18, 24) && in_range(w2.category, 18, 24) &&
          f_ok(w0.flags) && f_ok(w1.flags)) {
        w1.category = 10;
      }
      if (InSet(context, w0.category, 38) && w2.category == 24) w2.category = 23;
      moins_un(context, i);
      plus_de(context, i, WordInClass(263, i + 2, context));
      if (InSet(context, w0.category, 39) && InSet(context, w1.category, 39) && InSet(context, w2.category, 39)) {
        w1.category = 12;
      }
    }
    // Runs last in the step, once the following words have been judged by the working category,
    // and also for the last word of the sentence. Words whose flags fail the test keep 104, 193 or
    // 204.
    if (f_ok(w0.flags)) {
      if (w0.category == 104) w0.category = 103;
      else if (w0.category == 193) w0.category = 24;
      else if (w0.category == 204) w0.category = 12;
    }
  }
}

// Follows the same left-to-right scheme as neighbour_rules_a, with condition sets in place of most
// number lists. cat reads the current category at each call, so the order of the rules counts here
// too.
void neighbour_rules_n(F2sContext* context) {
  const int n = context->wordCount;
  auto cat = [context](int w) { return static_cast<int>(context->words[w].category); };
  auto in = [context](int value, int c) { return f2s_in_condition_set(context, value, c); };
  for (int i = 0; i < n; ++i) {
    F2sWord& w0 = context->words[i];
    // The low three bits are looked up as a number from 0 to 7 in set 556, where table set a calls
    // f_ok.
    const int f0 = w0.flags & 7;
    if (i + 1 < n) {
      F2sWord& w1 = context->words[i + 1];
      const int f1 = w1.flags & 7;
      if (in(cat(i), 553) && in(cat(i + 1), 567)) w1.category = 12;
      if (f2s_text_is(context, i, "franco") && cat(i) == 24 && (w0.flags & 0x08) == 0) w0.category = 109;
      if (cat(i) == 12 && (w0.flags & 192) == 64) w0.category = 109;
      if (in(cat(i), 554) && in(cat(i + 1), 555) && in(f1, 556)) w1.category = 204;
      if (in(cat(i), 554) && in(cat(i + 1), 557) && in(f1, 556)) w1.category = 193;
      if (in(cat(i), 160) && in(cat(i + 1), 555) && in(f1, 556)) w1.category = 204;
      if (in(cat(i), 160) && in(cat(i + 1), 557) && in(f1, 556)) w1.category = 193;
      if (in(cat(i), 151) && in(f0, 556) && in(cat(i + 1), 555) && in(f1, 556)) w1.category = 10;
      if (in(cat(i), 555) && in(f0, 556) && in(cat(i + 1), 151) && in(f1, 556)) w0.category = 10;
      if (in(cat(i), 559) && in(cat(i + 1), 555)) w1.category = 10;
      if (in(cat(i), 551) && in(cat(i + 1), 555) && in(w1.flags & 224, 578)) w1.category = 109;
      if (in(cat(i), 555) && in(f0, 556) && in(cat(i + 1), 560)) w0.category = 10;
      if (in(cat(i), 561) && in(cat(i + 1), 562)) w0.category = 21;
      if (in(cat(i), 572) && in(cat(i + 1), 561)) w1.category = 21;
      if (in(cat(i), 564) && in(cat(i + 1), 565)) w0.category = 18;
      if (in(cat(i), 568) && in(cat(i + 1), 564)) w1.category = 18;
      // Comes before the set 571 rule with the same right-hand set 570, so that rule tests the 21
      // if this one has just written it.
      if (in(cat(i), 569) && in(f0, 556) && in(cat(i + 1), 570)) w0.category = 21;
      if (in(cat(i), 571) && in(f0, 556) && in(cat(i + 1), 570)) w0.category = 23;
      if (in(cat(i), 572) && in(cat(i + 1), 571)) w1.category = 23;
      if (in(cat(i), 573) && in(cat(i + 1), 575)) w1.category = 109;
      if ((f2s_text_is(context, i, "sommes") || f2s_text_is(context, i, "etes")) && cat(i) == 17 &&
          (in_range(cat(i + 1), 18, 24) || one_of(cat(i + 1), {103, 104}))) {
        w0.flags += 8;
      }
    }
    if (i + 2 < n) {
      F2sWord& w1 = context->words[i + 1];
      F2sWord& w2 = context->words[i + 2];
      if (in(cat(i), 566) && in(cat(i + 2), 561)) w2.category = 21;
      if (in(cat(i), 566) && in(cat(i + 2), 555)) w2.category = 10;
      if (in(cat(i), 566) && in(cat(i + 2), 564)) w2.category = 18;
      if (in(cat(i), 151) && in(cat(i + 1), 151) && in(cat(i + 2), 151) && in(w0.flags & 7, 556) &&
          in(w1.flags & 7, 556)) {
        w1.category = 10;
      }
      if (in(cat(i), 566) && in(cat(i + 2), 571)) w2.category = 23;
      moins_un(context, i);
      plus_de(context, i, cat_in(context, i + 2, 263));
      if (in(cat(i), 557) && in(cat(i + 1), 557) && in(cat(i + 2), 557)) w1.category = 12;
    }
    // Closes the step as in table set a, but the category must also be in set 576, and 193 becomes
    // 22 here instead of 24.
    if (in(w0.category, 576) && in(w0.flags & 7, 556)) {
      if (w0.category == 193) w0.category = 22;
      else if (w0.category == 104) w0.category = 103;
      else if (w0.category == 204) w0.category = 12;
    }
  }
}

// The five phases with one table set's word rules, default classes,
// neighbour rules and trace titles.
struct AnalysisVariant {
  // The title traced before the word rules run; closing is traced after all phases, just before
  // the second list of words.
  const char* opening;
  void (*wordRules)(F2sContext*);
  const DefaultPair* defaults;
  // Must be the length of the defaults array, as default_classes has no other end mark.
  size_t defaultCount;
  void (*neighbourRules)(F2sContext*);
  const char* closing;
};

// The order is fixed. The word rules close words before the sweep, the defaults wait until the
// sweep has had its chance at every open word, and the neighbour rules come last because they
// correct categories the earlier phases wrote.
void run_analysis(SycProcess* process, F2sContext* context, const AnalysisVariant& v) {
  if (context->traceL) TracePrintf(process, context, "%s", v.opening);
  v.wordRules(context);
  sweep_analysis_rules(process, context);
  if (context->traceL) {
    trace_words(process, context);
    TracePrintf(process, context, "-------------\n");
  }
  default_classes(context, v.defaults, v.defaultCount);
  v.neighbourRules(context);
  if (context->traceL) {
    TracePrintf(process, context, "%s", v.closing);
    trace_words(process, context);
  }
}

}  // namespace

// -1 outside the sentence equals no category, and f2s_in_condition_set rejects it as well.
int f2s_category_of(const F2sContext* context, int w) {
  return w >= 0 && w < context->wordCount ? context->words[w].category : -1;
}

// Compares bytes exactly, case and accents included. The lengths are compared first, so "plus"
// does not match a longer word that begins with it.
bool f2s_text_is(const F2sContext* context, int w, const char* text) {
  if (w < 0 || w >= context->wordCount) return false;
  const PStr* s = context->words[w].text;
  const size_t n = std::strlen(text);
  return s[0] == n && std::memcmp(s + 1, text, n) == 0;
}

// The buffer out must hold F2S_PSTR_SIZE bytes. A word without a phonetic string gives an empty
// text.
void f2s_lex_text(const F2sContext* context, int w, char* out) {
  const PStr* lex = lex_of(context, w);
  if (lex == nullptr) {
    out[0] = '\0';
    return;
  }
  PStrToC(lex, out, F2S_PSTR_SIZE);
}

// The strict comparison: unlike lex_is_loose, it tells the two schwas apart and counts a final
// one.
bool f2s_lex_is(const F2sContext* context, int w, const char* bytes) {
  const PStr* lex = lex_of(context, w);
  if (lex == nullptr) return false;
  const size_t n = std::strlen(bytes);
  return lex[0] == n && std::memcmp(lex + 1, bytes, n) == 0;
}

// Gives the word a new string instead of changing the old one in place. The input ends at its
// first zero byte, and a word outside the sentence is ignored.
void f2s_set_lex(F2sContext* context, int w, const char* bytes) {
  if (w < 0 || w >= context->wordCount) return;
  PStr lex[F2S_PSTR_SIZE];
  PStrFromC(lex, sizeof lex, bytes);
  context->words[w].lex = f2s_lex_new(lex);
}

// Changes the last byte of the word's own string in place and keeps its length. Nothing happens
// when the word has no string or an empty one.
void f2s_set_last_phoneme(F2sContext* context, int w, uint8_t phoneme) {
  PStr* lex = w >= 0 && w < context->wordCount ? context->words[w].lex.get() : nullptr;
  if (lex != nullptr && lex[0] > 0) lex[lex[0]] = phoneme;
}

// Each set is 64 bytes, one bit for each category from 0 to 511, lowest bit first. Category 109 in
// set 287 is byte 64 * 287 + 13 = 18381, bit 5. A number out of range, or a table that is not
// loaded, counts as not in the set.
bool f2s_in_condition_set(const F2sContext* context, int category, int c) {
  const F2sTables& t = context->tables;
  if (c < 0 || c >= t.condSetCount || t.condSets == nullptr || category < 0 || category > 511) return false;
  return (t.condSets[64 * static_cast<size_t>(c) + static_cast<size_t>(category) / 8] >> (category % 8)) & 1;
}

// Tries the rules in table order and applies the first that holds, so an earlier record wins over
// a later one. A true result means a rule matched; the category it wrote may itself still be open.
bool ApplyAnalysisRules(SycProcess* process, int w, F2sContext* context) {
  const F2sTables& t = context->tables;
  if (t.analysis == nullptr) return false;
  for (int r = 0; r < t.analysisCount; ++r) {
    const uint8_t* rule = t.analysis + F2S_ANALYSIS_RECORD * static_cast<size_t>(r);
    // A record starts with eight 16-bit little-endian conditions: 0 to 3 for the words on the
    // left, 4 for the word itself and 5 to 7 for those on the right. Byte 16 is the new category.
    auto cond = [rule](int k) { return static_cast<int>(kvx::get_le16s(rule + 2 * k)); };
    if (!WordInClass(cond(4), w, context)) continue;
    bool holds = true;
    // Works outwards from the word: for w = 10, condition 3 tests word 9 and condition 0 word 6.
    // An end mark closes this side, and the slots beyond it are not read.
    for (int k = 3, at = w - 1; holds && k >= 0 && cond(k) != F2S_ANALYSIS_END; --k, --at) {
      holds = WordInClass(cond(k), at, context);
    }
    // The same to the right: for w = 10, conditions 5 to 7 test words 11 to 13.
    for (int k = 5, at = w + 1; holds && k <= 7 && cond(k) != F2S_ANALYSIS_END; ++k, ++at) {
      holds = WordInClass(cond(k), at, context);
    }
    if (!holds) continue;
    context->words[w].category = rule[16];
    if (context->traceL) {
      char lex[F2S_PSTR_SIZE];
      f2s_lex_text(context, w, lex);
      // The trace counts rules from 1, so the record at index 0 appears as rule 1.
      TracePrintf(process, context, "   \"%s\" LB1 passe \x85 %d [R\xE8gle %d]\n", lex, rule[16], r + 1);
    }
    return true;
  }
  return false;
}

// The variant does not tell is_open which test to use; that follows the engine's typography
// setting. The caller therefore has to choose the function that fits the engine and its loaded
// tables.
void LinguisticAnalysisA(SycProcess* process, F2sContext* context) {
  static constexpr AnalysisVariant kVariantA = {"Analyse linguistique ...\n", word_rules_a, kDefaultsA,
                                                std::size(kDefaultsA), neighbour_rules_a,
                                                "Analyse suppl\x82mentaire...\n"};
  run_analysis(process, context, kVariantA);
}

void LinguisticAnalysisN(SycProcess* process, F2sContext* context) {
  static constexpr AnalysisVariant kVariantN = {"\nAnalyse linguistique ...\n", word_rules_n, kDefaultsN,
                                                std::size(kDefaultsN), neighbour_rules_n,
                                                "Analyse suppl\xE9mentaire...\n"};
  run_analysis(process, context, kVariantN);
}

// Just the low byte counts, so 257 is tagged like 1. The lists and ranges do not overlap.
// Categories 0, 8, 44, 105 and 110 to 255 have no tag and leave out untouched, so the caller must
// set it beforehand.
void CategoryTag(int category, PStr* out) {
  const int c = category & 0xFF;
  const char* tag = nullptr;
  if (one_of(c, {7, 14})) tag = "vi";
  else if (one_of(c, {9, 10, 12})) tag = "n";
  else if (one_of(c, {11, 13, 36})) tag = "pi";
  else if (c == 49) tag = "s";
  else if (c == 67) tag = "ng";
  else if (one_of(c, {80, 84})) tag = "pj";
  else if (one_of(c, {47, 48, 79, 81, 82, 83, 85})) tag = "po";
  else if (one_of(c, {74, 103, 104})) tag = "pp";
  else if (one_of(c, {107, 108})) tag = "pr";
  else if (one_of(c, {106, 109})) tag = "np";
  else if (in_range(c, 1, 6) || in_range(c, 15, 17)) tag = "v";
  else if (in_range(c, 18, 24)) tag = "a";
  else if (in_range(c, 25, 35) || in_range(c, 37, 43) || c == 45) tag = "d";
  else if (c == 46 || in_range(c, 50, 66)) tag = "p";
  else if (in_range(c, 68, 73)) tag = "av";
  else if (in_range(c, 75, 78)) tag = "ps";
  else if (in_range(c, 86, 90)) tag = "nb";
  else if (in_range(c, 91, 102)) tag = "sb";
  // Three bytes hold the length and the two letters of the longest tags.
  if (tag != nullptr) PStrFromC(out, 3, tag);
}

// The literal numbers repeat those written in the rules, so a rule that tests a new class needs
// its number added here by hand. For set a the numbers passed to InSet are not listed. Any value
// other than 'a' selects table set n.
std::vector<int> f2s_tested_condition_sets(char set) {
  std::vector<int> sets;
  if (set == 'a') {
    sets = {263, 189, 475, 552, 272, 102, 222, 444, 107, 129, 518, 519};
    for (const DefaultPair& p : kDefaultsA) sets.push_back(p.condition);
    return sets;
  }
  sets = {549, 550, 578, 551, 52,  263, 380, 492, 436, 798, 39,  653, 343, 638, 222, 614, 107, 189, 129, 756, 677,
          553, 567, 554, 555, 556, 557, 160, 151, 559, 560, 561, 562, 572, 564, 565, 568, 569, 570, 571, 573, 575,
          566, 576, 200, 270, 521, 631, 119, 697, 610, 520, 316, 903, 375};
  for (const DefaultPair& p : kDefaultsN) sets.push_back(p.condition);
  return sets;
}
