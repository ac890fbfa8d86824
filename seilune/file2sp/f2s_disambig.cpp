// The disambiguation of the words' categories (see f2s_disambig.h).
#include "seilune/file2sp/f2s_disambig.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/byteio.h"
#include "seilune/file2sp/f2s_categories.h"
#include "seilune/file2sp/f2s_phonetic.h"

namespace {

// Rule index: the first rule (from 1) of each class from 209.
constexpr int kRuleIndexA[F2S_CLASSES_A] = {1,   3,   8,   12,  16,  18,  22,  24,  45,  47,  52,  61,
                                            66,  68,  132, 134, 148, 168, 171, 175, 179, 184, 186, 202,
                                            215, 221, 223, 229, 258, 266, 280, 291, 296, 298, 300, 318,
                                            381, 398, 400, 411, 415, 417, 420, 484, 492, 494, 497};
// The starts must ascend, because a class ends where the next begins: class 209 has rules 1 and 2,
// class 210 rules 3 to 7.
constexpr int kRuleIndexN[F2S_CLASSES_N] = {
    1,    3,    8,    12,   16,   18,   22,   24,   28,   30,   32,   41,   46,    48,    110,   113,   126,
    143,  146,  150,  155,  160,  162,  178,  193,  200,  202,  208,  236,  245,   258,   269,   274,   276,
    278,  297,  360,  377,  379,  389,  393,  395,  398,  460,  469,  471,  474,   476,   655,   869,   1087,
    1326, 1504, 1526, 1669, 1907, 2120, 2337, 2515, 2758, 2777, 2822, 2873, 2899,  2939,  2991,  3175,  3192,
    3459, 3616, 3759, 3794, 3817, 3958, 4006, 4056, 4170, 4211, 4249, 4299, 4385,  4424,  4466,  4567,  4662,
    4852, 5083, 5312, 5545, 5773, 6009, 6299, 6301, 6523, 6716, 6718, 6956, 6958,  7226,  7440,  7442,  7444,
    7814, 7816, 8034, 8036, 8247, 8516, 8518, 8601, 8673, 8675, 8677, 8679, 8681,  8721,  8809,  8894,  8978,
    9025, 9052, 9054, 9081, 9123, 9125, 9152, 9165, 9217, 9254, 9280, 9291, 9499,  9702,  9795,  9989,  10003,
    10083, 10098, 10100, 10170, 10172, 10188, 10190, 10192, 10194, 10302, 10304, 10306, 10308, 10310, 10312,
    10498, 10757, 10759, 10772, 10785};
// Semantic field index: the first record (from 1) of each field from 1,
// then the end of the last.
constexpr int kFieldIndexA[F2S_FIELDS_A + 1] = {1,   18,  34,  58,  62,  80,  91,  128, 154, 165, 166, 180,
                                                182, 192, 218, 226, 234, 243, 251, 265, 398, 515, 516, 521,
                                                539, 550, 555, 592, 624, 636, 671, 690, 735, 757, 758};
// Field 1 has the records 1 to 17 and field 2 those from 18 to 33. The extra last entry closes the
// last field, so index[field] can be read for every valid field.
constexpr int kFieldIndexN[F2S_FIELDS_N + 1] = {
    1,   18,  34,  58,  62,  80,   91,   128,  154,  165,  166,  180,  191,  226,  234,
    243, 251, 265, 401, 521, 522,  527,  545,  582,  614,  626,  661,  706,  813,  838,
    857, 907, 933, 982, 999, 1056, 1133, 1177, 1210, 1261, 1307, 1309, 1325, 1326, 1327};

// A semantic score of this sentence and the previous two returns to 0
// when no field word was met for this many words.
constexpr int kWindow = 13;

// Chooses between the table sets: true stands for set a, false for set n, which has the extra
// corrections, the windowed score and the discourse marks.
bool full_typography(const F2sContext* context) { return f2s_full_typography(context->task->engine) != 0; }

bool one_of(int x, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), x) != values.end();
}

// Null outside the sentence as well as for a word without a string, so callers need a single test.
const PStr* lex_of(const F2sContext* context, int w) {
  return w >= 0 && w < context->wordCount ? context->words[w].lex.get() : nullptr;
}

bool ends_with(const PStr* s, const char* tail) {
  const size_t n = std::strlen(tail);
  // The length test comes first, otherwise the comparison would start before the text. With 5
  // characters and a tail of 3, bytes 3 to 5 are compared.
  return s != nullptr && s[0] >= n && std::memcmp(s + 1 + s[0] - n, tail, n) == 0;
}

bool text_ends_with(const F2sContext* context, int w, const char* tail) {
  return w >= 0 && w < context->wordCount && ends_with(context->words[w].text, tail);
}

// False outside the sentence, so the rules below can look at neighbours such as w - 2 or w + 3
// without checking bounds.
bool cat_in(const F2sContext* context, int w, int c) {
  return w >= 0 && w < context->wordCount && f2s_in_condition_set(context, context->words[w].category, c);
}

bool text_in(const F2sContext* context, int w, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    if (f2s_text_is(context, w, t)) return true;
  }
  return false;
}

bool cats_in_a_row(const F2sContext* context, int w, std::initializer_list<int> classes) {
  for (int c : classes) {
    // The first class is tested on word w and the following ones on the words to its right; a row
    // that runs past the sentence's end fails.
    if (!cat_in(context, w++, c)) return false;
  }
  return true;
}

bool ends_in_mute(const F2sContext* context, int w) {
  const PStr* lex = lex_of(context, w);
  return lex != nullptr && lex[0] > 0 && PStrLast(lex) == F2S_PH_MUTE;
}

// "autant plus/moins ... " : the past participle after a comparison.
bool after_comparison(const F2sContext* context, int w, int extra) {
  // With extra 0, "autant" is 6 words to the left of w and "plus" or "moins" 5; with extra 1 they
  // are 7 and 6 words away. The classes below cover the words in between, up to w - 1.
  if (!text_in(context, w - 5 - extra, {"plus", "moins"}) || !f2s_text_is(context, w - 6 - extra, "autant")) {
    return false;
  }
  return extra == 0 ? cats_in_a_row(context, w - 4, {200, 270, 521, 631})
                    : cats_in_a_row(context, w - 5, {200, 270, 189, 119, 631});
}

// The word-specific corrections of table set n, run on word w after its
// rules were tried; before is its category before the pass.
void word_corrections_n(F2sContext* context, int w, int before) {
  F2sWord& word = context->words[w];
  const bool special = one_of(before, {256, 257, 258, 267, 306});
  // The category was already settled by a rule; what is left is to make the string agree with it,
  // by turning the mute ending into a sounded e.
  if (special && one_of(word.category, {104, 22}) && ends_in_mute(context, w)) {
    f2s_set_last_phoneme(context, w, 'e');
  }
  // Here the category itself is overruled, so it and the last phoneme change together. The test
  // above cannot have fired, since it asks for 104 or 22.
  if (special && word.category == 5 && ends_in_mute(context, w) &&
      (after_comparison(context, w, 0) || after_comparison(context, w, 1))) {
    word.category = 104;
    f2s_set_last_phoneme(context, w, 'e');
  }
  PStr* lex = word.lex.get();
  if (lex != nullptr && (ends_with(lex, "\xABte") || ends_with(lex, "\xAB\xB6" "e") || ends_with(lex, "\xABse"))) {
    // Changes the third phoneme from the end, the 0xAB of the three endings tested, and leaves the
    // length as it is: in a string of 5 that is byte 3.
    lex[lex[0] - 2] = 'e';
  }
  if (f2s_text_is(context, w, "des") && f2s_text_is(context, w + 1, "avant") && cat_in(context, w + 2, 263)) {
    word.category = 53;
  }
  if (f2s_lex_is(context, w, "d\xB5") && word.category == 104 && cat_in(context, w + 1, 610) &&
      cat_in(context, w + 2, 520) && cat_in(context, w + 3, 107)) {
    // Settles a word the pass has not reached yet. 7 lies below the threshold of both passes, so
    // DisambiguationPass then skips that word.
    context->words[w + 3].category = 7;
  }
  if (f2s_text_is(context, w, "du") && f2s_text_is(context, w + 2, "courant") && cat_in(context, w + 1, 263)) {
    word.category = 40;
  }
  // Needs category 54, so a "des" that the "avant" test above set to 53 does not come here. The
  // string is replaced along with the category.
  if (f2s_text_is(context, w, "des") && word.category == 54 &&
      text_in(context, w + 1, {"lundi", "mardi", "mercredi", "jeudi", "samedi", "dimanche", "demain", "vendredi"})) {
    word.category = 53;
    f2s_set_lex(context, w, "d\xAB");
  }
  if (f2s_lex_is(context, w, "a") && cat_in(context, w + 2, 614) && text_in(context, w + 1, {"luimeme", "ellmeme"})) {
    word.category = 6;
    // Both words are settled at once; 84 is below the thresholds, so the next word gets no rules
    // of its own in this pass.
    context->words[w + 1].category = 84;
  }
  if (f2s_lex_is(context, w, "a") && cat_in(context, w + 1, 614) && text_in(context, w - 1, {"luimeme", "soimeme"})) {
    word.category = 6;
  }
  // The same change from 5 to 104 as after a comparison, this time prompted by a word in "meme" or
  // "memes" just before and a class 697 word before that.
  if (ends_in_mute(context, w) && word.category == 5 && cat_in(context, w - 2, 697) &&
      (text_ends_with(context, w - 1, "meme") || text_ends_with(context, w - 1, "memes"))) {
    f2s_set_last_phoneme(context, w, 'e');
    word.category = 104;
  }
  if (f2s_text_is(context, w, "charge") && word.category == 5 && w + 1 < context->wordCount &&
      text_in(context, w + 1, {"de", "du", "diy", "des"}) && cat_in(context, w - 1, 200)) {
    word.category = 104;
    f2s_set_last_phoneme(context, w, 'e');
  }
}

// The discourse marks of table set n after pass 2.
void update_discourse_marks(F2sContext* context) {
  // Counts the words that decide mark A. Without any, the mark is cleared at the last word, so in
  // a sentence with words it does not carry over from the one before.
  int count = 0;
  const int last = context->wordCount - 1;
  for (int w = 0; w <= last; ++w) {
    const int c = context->words[w].category;
    if (InSet(context, c, 48) && w >= 2) {
      ++count;
      context->discourseMarkA = 1;
    } else if (InSet(context, c, 49)) {
      ++count;
      context->discourseMarkA = 0;
    }
    if (w == last && count == 0) context->discourseMarkA = 0;
    // A word of set 48 counts for the next sentence if it is among the last ten: with 20 words,
    // one at index 9 clears the mark again and one at index 10 keeps it.
    if (InSet(context, c, 48) && w < context->wordCount - 10) context->discourseMarkA = 0;
    // Mark B has no such end test: it keeps its value over sentences until a word of set 50 or 51
    // changes it or F2sShiftContexts resets it. Set 50 wins for a category in both.
    if (InSet(context, c, 50)) {
      context->discourseMarkB = 0;
    } else if (InSet(context, c, 51)) {
      context->discourseMarkB = 1;
    }
  }
}

// Whether a semantic field record matches a phonetic string: "*" first
// asks for the whole string, otherwise its beginning.
bool record_matches(const uint8_t* record, const PStr* lex) {
  if (lex == nullptr) return false;
  const int n = std::min<int>(record[0], F2S_SEMFIELD_RECORD - 1);
  // The star is not part of the text, hence n - 1: the record "*abc" matches the string "abc"
  // alone, while "abc" also matches "abcde".
  if (n >= 1 && record[1] == '*') return lex[0] == n - 1 && std::memcmp(lex + 1, record + 2, n - 1) == 0;
  return lex[0] >= n && std::memcmp(lex + 1, record + 1, n) == 0;
}

// Applies one rule to word w, which must also be currentWord, since both tests look there. Nothing
// is written until the tests have passed and the result number is known to be in the table, so
// after false the caller can try the next rule on an unchanged word.
bool try_rule(SycProcess* process, F2sContext* context, int w, int number) {
  const F2sTables& t = context->tables;
  const uint8_t* rule = t.ambirl + F2S_AMBIRL_RECORD * static_cast<size_t>(number - 1);
  if (!SemanticTest(process, rule, context) || !ContextTest(process, rule, number, context)) return false;
  // Byte 22 counts from 1 and picks a pair of bytes in disTable: the new category and the number
  // of the reading to keep.
  const int r = rule[22];
  if (r < 1 || r > t.disTableCount || t.disTable == nullptr) return false;
  const uint8_t* result = t.disTable + 2 * static_cast<size_t>(r - 1);
  F2sWord& word = context->words[w];
  word.category = result[0];
  // The reading is cut out of the string itself, so the other readings are gone for later rules
  // and passes.
  if (word.lex != nullptr) SelectAlternative(process, word.lex.get(), result[1], full_typography(context) ? 3 : 4);
  if (context->traceL) {
    char lex[F2S_PSTR_SIZE];
    f2s_lex_text(context, w, lex);
    TracePrintf(process, context, " %s LB1=%d\n ", lex, word.category);
  }
  return true;
}

}  // namespace

const int* f2s_rule_index(char set, int* count) {
  *count = set == 'n' ? F2S_CLASSES_N : F2S_CLASSES_A;
  return set == 'n' ? kRuleIndexN : kRuleIndexA;
}

const int* f2s_field_index(char set, int* count) {
  *count = set == 'n' ? F2S_FIELDS_N : F2S_FIELDS_A;
  // The count given back is the number of fields; the array has one entry more, the end of the
  // last field.
  return set == 'n' ? kFieldIndexN : kFieldIndexA;
}

// Gives the first and last rule of class c, both counted from 1 and both inclusive. In set n,
// class 210 gives 3 and 7; with just 5 rules loaded the last becomes 5, and with 2 loaded the
// result is false. For a class outside the index, first and last are not written.
bool f2s_class_rules(char set, int c, int ruleCount, int* first, int* last) {
  int count = 0;
  const int* index = f2s_rule_index(set, &count);
  const int k = c - F2S_FIRST_CLASS;
  if (k < 0 || k >= count) return false;
  // The entry after the last class is the number of rules loaded.
  const int next = k + 1 < count ? index[k + 1] : ruleCount + 1;
  *first = index[k];
  *last = std::min(next - 1, ruleCount);
  return *first >= 1 && *first <= *last;
}

// Goes through the sentence once from left to right, so a word settled early is already seen with
// its new category by the context tests of the words after it. Table set n runs its word
// corrections after the rules, whether or not one of them matched.
void DisambiguationPass(SycProcess* process, int pass, F2sContext* context) {
  const bool full = full_typography(context);
  const char set = full ? 'a' : 'n';
  const F2sTables& t = context->tables;
  if (context->traceL) TracePrintf(process, context, "\nD\x82sambigu\x8Bsation, passe %d\n", pass);
  // Pass 1 takes the categories from 256 up, and the other pass those from 209 up, so the classes
  // 209 to 255 wait until the higher ones around them have been tried.
  const int threshold = pass == 1 ? 255 : 208;
  for (int w = 0; w < context->wordCount; ++w) {
    // Kept because the rules overwrite it: word_corrections_n needs to know which class the word
    // came from.
    const int before = context->words[w].category;
    if (before <= threshold) continue;
    // SemanticTest and ContextTest take no word argument; they read this field, so it must be set
    // before the first rule.
    context->currentWord = w;
    if (!full && context->traceL) {
      char text[F2S_PSTR_SIZE];
      PStrToC(context->words[w].text, text, sizeof text);
      TracePrintf(process, context, " D\x82sambigu\x8Bsation de %s ...\n", text);
    }
    int first = 0;
    int last = 0;
    if (t.ambirl != nullptr && f2s_class_rules(set, before, t.ambirlCount, &first, &last)) {
      // Pass 1 of table set n leaves a class's last rule to pass 2.
      if (!full && pass == 1 && last > first) --last;
      // The rules of a class are ordered: the first that applies decides, and the later ones are
      // not tried.
      for (int r = first; r <= last; ++r) {
        if (try_rule(process, context, w, r)) break;
      }
    }
    if (!full) word_corrections_n(context, w, before);
  }
  if (context->traceL) TracePrintf(process, context, "\n");
  // Done after the last word, so the rules of this sentence still tested the marks left by earlier
  // sentences.
  if (!full && pass == 2) update_discourse_marks(context);
}

// Byte 19 of the rule chooses the test, bytes 20 and 21 name the fields. The types 5 to 9 hold in
// table set n only, and an unknown type makes the rule fail.
bool SemanticTest(SycProcess* process, const uint8_t* rule, F2sContext* context) {
  const bool n = !full_typography(context);
  const int type = rule[19];
  const int a = rule[20];
  const int b = rule[21];
  switch (type) {
    case 0: return SemanticFieldScore(process, a, false, context) > 0;
    // Also holds when neither field was met, as 0 >= 0; type 2 needs a real lead of the first
    // field.
    case 1: return SemanticFieldScore(process, a, false, context) >= SemanticFieldScore(process, b, false, context);
    case 2: return SemanticFieldScore(process, a, false, context) > SemanticFieldScore(process, b, false, context);
    case 3: return SemanticFieldScore(process, a, false, context) > 1;
    case 4:
      return SemanticFieldScore(process, a, false, context) > 0 && SemanticFieldScore(process, b, false, context) > 0;
    case 5: return n && SemanticFieldScore(process, a, true, context) > 0;
    case 6: case 7:
      // Asks for the absence of the field together with a state of the discourse mark: 1 for type
      // 6, 0 for type 7. The types 8 and 9 do the same with mark B.
      return n && SemanticFieldScore(process, a, false, context) == 0 && context->discourseMarkA == (type == 6 ? 1 : 0);
    case 8: case 9:
      return n && SemanticFieldScore(process, a, false, context) == 0 && context->discourseMarkB == (type == 8 ? 1 : 0);
    case F2S_SEM_ALWAYS: return true;
    default: return false;
  }
}

// Counts the matches of a field's records in this sentence, then in the previous one and the one
// before that. The word being settled is left out, so it cannot support its own reading. An
// unknown field scores 0.
int SemanticFieldScore(SycProcess* process, int field, bool windowed, F2sContext* context) {
  const bool n = !full_typography(context);
  const F2sTables& t = context->tables;
  if (context->traceL) TracePrintf(process, context, "\n   Champs s\x82mantiques %d...", field);
  int count = 0;
  const int* index = f2s_field_index(n ? 'n' : 'a', &count);
  if (field < 1 || field > count || t.semFields == nullptr) return 0;
  const int first = index[field - 1];
  // The index is fixed while the table is loaded, so the range is cut to the records that are
  // there.
  const int last = std::min(index[field] - 1, t.semFieldCount);
  const bool window = n && windowed;
  int score = 0;
  int distance = 0;
  int examinedBefore = 0;  // words of the lists before the current one
  for (int list = 0; list < 3; ++list) {
    const int size = list == 0 ? context->wordCount : list == 1 ? context->prevCount1 : context->prevCount2;
    const F2sLex* words = list == 1 ? context->PrevContext1.get() : list == 2 ? context->PrevContext2.get() : nullptr;
    if (list > 0 && words == nullptr) break;
    int examined = 0;
    // The second bound keeps the index inside the array even if the count were larger: F2S_WORDS
    // for this sentence, F2S_CONTEXT_WORDS for the earlier ones.
    for (int w = 0; w < size && w < (list == 0 ? F2S_WORDS : F2S_CONTEXT_WORDS); ++w) {
      if (list == 0 && w == context->currentWord) continue;
      const PStr* lex = list == 0 ? context->words[w].lex.get() : words[w].get();
      bool matched = false;
      // The search does not stop at a match, so a word that matches two records of the field adds
      // 2.
      for (int r = first; r <= last; ++r) {
        const uint8_t* record = t.semFields + F2S_SEMFIELD_RECORD * static_cast<size_t>(r - 1);
        if (context->traceL && list > 0) {
          char text[F2S_SEMFIELD_RECORD];
          PStrToC(record, text, sizeof text);
          TracePrintf(process, context, "%d-%s ", r, text);
        }
        if (record_matches(record, lex)) {
          ++score;
          matched = true;
        }
      }
      // Runs on from one list into the next, so a gap at the end of this sentence still counts in
      // the previous one.
      distance = matched ? 0 : distance + 1;
      ++examined;
      if (!window) continue;
      // In the earlier lists the words already examined are added to the gap: after 9 words, a
      // match in the previous sentence gives 0 + 9 and keeps the score, while 4 words without a
      // match after it give 13 and clear it.
      if (distance + (list == 0 ? 0 : examinedBefore) >= kWindow) score = 0;
      // With the window, a score still standing at this sentence's last word is enough, and the
      // earlier sentences are not consulted.
      if (list == 0 && w == size - 1 && score > 0) {
        if (context->traceL) TracePrintf(process, context, "Total=%d ", score);
        return score;
      }
    }
    examinedBefore += examined;
  }
  if (context->traceL) TracePrintf(process, context, "Total=%d ", score);
  return score;
}

// Tests the categories around currentWord. Byte 18 is the class for the word itself, 0 meaning no
// demand; before it stand nine 16-bit conditions, five for the left and four for the right.
bool ContextTest(SycProcess* process, const uint8_t* rule, int number, F2sContext* context) {
  if (context->traceL) TracePrintf(process, context, "\nr\x8Agle %5d", number);
  const int w = context->currentWord;
  auto cond = [rule](int k) { return static_cast<int>(kvx::get_le16s(rule + 2 * k)); };
  bool holds = rule[18] == 0 || WordInClass(rule[18], w, context);
  // Read from the nearest word outwards: condition 4 belongs to w - 1 and condition 0 to w - 5.
  // The first 0 ends the side, so a condition stored beyond it is not looked at.
  for (int k = 4, at = w - 1; holds && k >= 0 && cond(k) != 0; --k, --at) holds = WordInClass(cond(k), at, context);
  // Condition 5 belongs to w + 1 and condition 8 to w + 4, with the same end at the first 0.
  for (int k = 5, at = w + 1; holds && k <= 8 && cond(k) != 0; ++k, ++at) holds = WordInClass(cond(k), at, context);
  if (!holds && context->traceL) TracePrintf(process, context, " non ");
  return holds;
}

// Reduces a string of the form common part, "-", readings parted by ";" to the common part and
// reading n. "ab-c;de" with n = 2 becomes "abde", with n = 1 "abc". Without a "-" the common part
// is empty and the readings start at the first character.
void SelectAlternative(SycProcess* process, PStr* lex, int n, int alternatives) {
  constexpr int kCopy = 49;
  constexpr int kAlternative = 20;
  PStr copy[F2S_PSTR_SIZE];
  PStrCopy(copy, lex);
  // The added ";" closes the last reading too; a string already at the limit goes without it, and
  // its last reading then ends with the text.
  if (copy[0] < kCopy) copy[++copy[0]] = ';';
  copy[0] = static_cast<PStr>(std::min<int>(copy[0], kCopy));
  if (copy[0] > 0 && copy[1] == ';') PStrDelete(copy, 1, 1);
  const int dash = PStrFindChar('-', copy, 1);
  PStr rest[F2S_PSTR_SIZE];
  if (dash > 0) {
    // lex can be overwritten from here on, because the readings are taken from the copy.
    PStrSub(lex, copy, 1, dash - 1);
    PStrSub(rest, copy, dash + 1, copy[0] - dash);
  } else {
    lex[0] = 0;
    PStrCopy(rest, copy);
  }
  int start = 1;
  for (int k = 1; k <= alternatives; ++k) {
    int end = PStrFindChar(';', rest, start);
    if (end == 0) end = rest[0] + 1;
    if (k == n) {
      PStr one[F2S_PSTR_SIZE];
      one[0] = 0;
      // Two ";" in a row make an empty reading; nothing is copied then, and the word keeps its
      // common part.
      if (end > start) pstrncpy2(process, one, rest, start, end - start, kAlternative);
      PStrAppend(process, lex, F2S_SENTENCE_MAX, one);
      return;
    }
    // The readings ran out before number n, so lex stays at its common part.
    if (end > rest[0]) return;
    start = end + 1;
  }
}

// Settles what the rules left open: a string that still has several readings keeps the first.
// "ab-c;de" is cut to "ab-c" and then joined to "abc". The string "i;" is the one exception and
// stays as it is.
void DropAlternatives(F2sContext* context) {
  for (int w = 0; w < context->wordCount; ++w) {
    F2sWord& word = context->words[w];
    if (word.category == 147) word.category = 12;
    else if (word.category == 146) word.category = 109;
    else if (word.category == 144) word.category = 10;
    PStr* lex = word.lex.get();
    if (lex == nullptr || f2s_lex_is(context, w, "i;")) continue;
    const int semicolon = PStrFindChar(';', lex, 1);
    // A string without ";" has no choice to settle and is left whole, a "-" in it included.
    if (semicolon == 0) continue;
    lex[0] = static_cast<PStr>(semicolon - 1);
    // What is left is the common part and the first reading: the "-"
    // between them would glue the word to the next one.
    const int dash = PStrFindChar('-', lex, 1);
    if (dash > 0) PStrDelete(lex, dash, 1);
  }
}

// Last adjustments by the word's own text or string. Table set a has two of them and returns; set
// n goes through a longer chain in which a later test sees the category an earlier one has just
// set.
void FinalCategoryCorrections(F2sContext* context) {
  const int n = context->wordCount;
  if (full_typography(context)) {
    for (int w = 0; w < n; ++w) {
      F2sWord& word = context->words[w];
      // 0x85 is à in code page 437; the tests of set n below compare with a plain "a" instead.
      if ((word.category == 93 || word.category == 94) && text_in(context, w, {"\x85", "au", "en"})) word.category = 91;
      if (word.category == 99 && f2s_text_is(context, w, "\x85")) word.category = 91;
    }
    return;
  }
  for (int w = 0; w < n; ++w) {
    F2sWord& word = context->words[w];
    if (word.category == 10 && f2s_text_is(context, w, "celles")) word.category = 11;
    if (word.category == 12 && (f2s_text_is(context, w, "celle") ||
                                (f2s_text_is(context, w, "liy") && f2s_lex_is(context, w, "l\xB5n\xB0")))) {
      // Since the category is now 13, the later test that turns 12 into 49 no longer applies to
      // this word.
      word.category = 13;
    }
    if (f2s_lex_is(context, w, "ek\xADn\xADmikm\xB4") && f2s_lex_is(context, w + 1, "sinistr\xB0")) {
      f2s_set_last_phoneme(context, w + 1, 'e');
    }
    if (word.category == 106 && f2s_text_is(context, w + 1, "cote") && cat_in(context, w + 2, 492)) {
      f2s_set_lex(context, w + 1, "kote");
      // The next word is changed ahead of its turn, so its own corrections start from 109.
      context->words[w + 1].category = 109;
    }
    if (word.category == 6) {
      if (f2s_text_is(context, w, "avoir")) word.category = 7;
      else if (f2s_text_is(context, w, "ayant")) word.category = 108;
      else if (f2s_text_is(context, w, "eu")) word.category = 104;
    }
    // Category 74 is kept for the string "ete" alone; any other word with it becomes 104.
    if (word.category == 74 && !f2s_lex_is(context, w, "ete")) word.category = 104;
    if ((word.category == 93 || word.category == 94) && text_in(context, w, {"a", "au", "en"})) word.category = 91;
    if (word.category == 12 && f2s_lex_is(context, w, "a")) word.category = 49;
    // Looks at the next word before that word's own turn, so a 93 or 94 that will become 91 there
    // does not count yet.
    if (f2s_lex_is(context, w, "tu") && one_of(f2s_category_of(context, w + 1), {13, 91})) word.category = 36;
    // The words to the left have had their corrections by now, the one to the right has not. w >=
    // 4 leaves out the first four words of the sentence.
    if (cat_in(context, w, 316) && w >= 4 && (cat_in(context, w - 2, 903) || cat_in(context, w - 3, 903)) &&
        cat_in(context, w + 1, 375)) {
      word.category = 22;
    }
    if (word.category == 42 && f2s_text_is(context, w, "des")) word.category = 54;
  }
}
